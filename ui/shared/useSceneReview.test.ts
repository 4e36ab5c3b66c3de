import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import * as unavailable from "../api/unavailable";
import type { Suggestion } from "../api/unavailable";
import { countSuggestions, filterSuggestions, useSceneReview } from "./useSceneReview";

const AI = "AI features are not available in Quorvel Tindlewick.";

function suggestion(id: string, type: string, tier: string): Suggestion {
  return { id, type, tier, job_id: "job-1", feedback: null, note: `kept ${id}` };
}

const SAMPLE = [
  suggestion("a", "grammar", "issue"),
  suggestion("b", "style", "suggestion"),
  suggestion("c", "tone", "issue"),
  suggestion("d", "grammar", "nit"),
];

describe("review filters and counts", () => {
  it("counts each suggestion by its type when counted, and by tier (anything but issue is a suggestion)", () => {
    expect(countSuggestions(SAMPLE)).toEqual({
      all: 4,
      issue: 2,
      suggestion: 2,
      grammar: 2,
      style: 1,
      pacing: 0,
      dialogue: 0,
      consistency: 0,
      readability: 0,
    });
  });

  it.each([
    ["all", ["a", "b", "c", "d"]],
    ["issue", ["a", "c"]],
    ["suggestion", ["b"]],
    ["grammar", ["a", "d"]],
    ["tone", ["c"]],
  ])("filter %s keeps %j", (filter, ids) => {
    expect(filterSuggestions(SAMPLE, filter).map((item) => item.id)).toEqual(ids);
  });
});

describe("useSceneReview with the application's review operations", () => {
  it("a requested review ends with the AI text as its error and nothing loaded", async () => {
    const { result } = renderHook(() => useSceneReview("p1"));
    await act(async () => result.current.requestReview("s1"));
    expect([result.current.suggestions, result.current.loading, result.current.error]).toEqual([[], false, AI]);
    expect(result.current.reviewedSceneIds.size).toBe(0);
  });

  it("loading an earlier review finds none and changes nothing", async () => {
    const { result } = renderHook(() => useSceneReview("p1"));
    await act(async () => result.current.loadExisting("s1"));
    expect([result.current.suggestions, result.current.activeJobId, result.current.error]).toEqual([[], null, null]);
  });

  it("keeps a suggestion whose dismissal fails, shows the new feedback at once and then null", async () => {
    vi.spyOn(unavailable, "getSceneReview").mockResolvedValue({ suggestions: SAMPLE });
    const { result } = renderHook(() => useSceneReview("p1"));
    await act(async () => result.current.loadExisting("s1"));
    expect([result.current.activeJobId, [...result.current.reviewedSceneIds]]).toEqual(["job-1", ["s1"]]);

    await act(async () => result.current.dismiss("a"));
    expect(result.current.suggestions.map((item) => item.id)).toEqual(["a", "b", "c", "d"]);
    expect(result.current.error).toBe(AI);

    let feedbackPending!: Promise<void>;
    act(() => {
      feedbackPending = result.current.submitFeedback("b", "helpful");
    });
    expect(result.current.suggestions[1]).toMatchObject({ id: "b", feedback: "helpful", note: "kept b" });
    await act(async () => feedbackPending);
    expect(result.current.suggestions[1].feedback).toBeNull();

    act(() => result.current.clear());
    expect([result.current.suggestions, result.current.activeJobId, result.current.error]).toEqual([[], null, null]);
    expect([...result.current.reviewedSceneIds]).toEqual(["s1"]);
  });

  it("names a failure that is no error object with its fixed text", async () => {
    vi.spyOn(unavailable, "requestSceneReview").mockRejectedValue("offline");
    vi.spyOn(unavailable, "dismissSuggestion").mockRejectedValue("offline");
    const { result } = renderHook(() => useSceneReview("p1"));
    await act(async () => result.current.requestReview("s1"));
    expect(result.current.error).toBe("Review failed");
    await act(async () => result.current.dismiss("x"));
    expect(result.current.error).toBe("Failed to dismiss suggestion");
  });
});
