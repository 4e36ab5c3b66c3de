// Scene review state for the Write tab: suggestions of the open scene, their filters and counts.
import { useCallback, useMemo, useState } from "react";
import {
  dismissSuggestion,
  getSceneReview,
  requestSceneReview,
  submitSuggestionFeedback,
  type Suggestion,
} from "../api/unavailable";

export const COUNTED_SUGGESTION_TYPES = [
  "grammar",
  "style",
  "pacing",
  "dialogue",
  "consistency",
  "readability",
] as const;

export type FilterCounts = Record<"all" | "issue" | "suggestion" | (typeof COUNTED_SUGGESTION_TYPES)[number], number>;

function failureText(error: unknown, fallback: string): string {
  return error instanceof Error ? error.message : fallback;
}

export function countSuggestions(suggestions: Suggestion[]): FilterCounts {
  const counts: FilterCounts = {
    all: suggestions.length,
    issue: 0,
    suggestion: 0,
    grammar: 0,
    style: 0,
    pacing: 0,
    dialogue: 0,
    consistency: 0,
    readability: 0,
  };
  for (const item of suggestions) {
    if ((COUNTED_SUGGESTION_TYPES as readonly string[]).includes(item.type)) {
      counts[item.type as (typeof COUNTED_SUGGESTION_TYPES)[number]] += 1;
    }
    if (item.tier === "issue") counts.issue += 1;
    else counts.suggestion += 1;
  }
  return counts;
}

export function filterSuggestions(suggestions: Suggestion[], filter: string): Suggestion[] {
  if (filter === "all") return suggestions;
  if (filter === "issue" || filter === "suggestion") return suggestions.filter((item) => item.tier === filter);
  return suggestions.filter((item) => item.type === filter);
}

export function useSceneReview(projectId: string) {
  const [suggestions, setSuggestions] = useState<Suggestion[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [activeJobId, setActiveJobId] = useState<string | null>(null);
  const [reviewedSceneIds, setReviewedSceneIds] = useState<Set<string>>(() => new Set());

  const markReviewed = useCallback((sceneId: string) => {
    setReviewedSceneIds((ids) => new Set(ids).add(sceneId));
  }, []);

  const requestReview = useCallback(
    async (sceneId: string, options?: unknown) => {
      setLoading(true);
      setError(null);
      try {
        const answer = await requestSceneReview(projectId, sceneId, options);
        setSuggestions(answer.suggestions);
        setActiveJobId(answer.job_id);
        markReviewed(sceneId);
      } catch (failure) {
        setError(failureText(failure, "Review failed"));
      } finally {
        setLoading(false);
      }
    },
    [projectId, markReviewed],
  );

  const loadExisting = useCallback(
    async (sceneId: string) => {
      try {
        const answer = await getSceneReview(projectId, sceneId);
        if (answer.suggestions.length === 0) return;
        setSuggestions(answer.suggestions);
        setActiveJobId(answer.suggestions[0].job_id);
        markReviewed(sceneId);
      } catch {
        // An earlier review that cannot be read is the same as none.
      }
    },
    [projectId, markReviewed],
  );

  const dismiss = useCallback(
    async (suggestionId: string) => {
      try {
        await dismissSuggestion(projectId, suggestionId);
        setSuggestions((items) => items.filter((item) => item.id !== suggestionId));
      } catch (failure) {
        setError(failureText(failure, "Failed to dismiss suggestion"));
      }
    },
    [projectId],
  );

  const submitFeedback = useCallback(
    async (suggestionId: string, feedback: unknown) => {
      const setFeedback = (value: unknown) =>
        setSuggestions((items) =>
          items.map((item) => (item.id === suggestionId ? { ...item, feedback: value } : item)),
        );
      setFeedback(feedback);
      try {
        await submitSuggestionFeedback(projectId, suggestionId, feedback);
      } catch {
        setFeedback(null);
      }
    },
    [projectId],
  );

  const clear = useCallback(() => {
    setSuggestions([]);
    setActiveJobId(null);
    setError(null);
  }, []);

  const filteredByFilter = useCallback((filter: string) => filterSuggestions(suggestions, filter), [suggestions]);
  const filterCounts = useMemo(() => countSuggestions(suggestions), [suggestions]);

  return {
    suggestions,
    loading,
    error,
    activeJobId,
    reviewedSceneIds,
    requestReview,
    loadExisting,
    dismiss,
    filteredByFilter,
    clear,
    filterCounts,
    submitFeedback,
  };
}
