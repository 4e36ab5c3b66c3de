// Features this offline application does not offer, kept for the few callers left (the review
// hook and the book import): each fails with a fixed sentence the caller can show, or answers an
// empty result where the caller only reads one.

export const AI_UNAVAILABLE_TEXT = "AI features are not available in Quorvel Tindlewick.";
export const ONLINE_ACCOUNT_UNAVAILABLE_TEXT = "Online account features are not available in Quorvel Tindlewick.";

export function throwAiUnavailable(): never {
  throw new Error(AI_UNAVAILABLE_TEXT);
}

export function throwOnlineAccountUnavailable(): never {
  throw new Error(ONLINE_ACCOUNT_UNAVAILABLE_TEXT);
}

/**
 * Commands of the typed map that the native command table does not register yet: their screens
 * answer the table's "not found" error until it does. The test that holds the map to the native
 * table accepts a map entry missing natively only when it is listed here.
 */
export const NOT_REGISTERED_COMMANDS: ReadonlySet<string> = new Set<string>([]);

type Ignored = unknown[];

export async function requestSceneReview(..._args: Ignored): Promise<{ suggestions: Suggestion[]; job_id: string }> {
  return throwAiUnavailable();
}
export async function getSceneReview(..._args: Ignored): Promise<{ suggestions: Suggestion[] }> {
  return { suggestions: [] };
}
export async function dismissSuggestion(..._args: Ignored): Promise<void> {
  return throwAiUnavailable();
}
export async function submitSuggestionFeedback(..._args: Ignored): Promise<void> {
  return throwAiUnavailable();
}
export async function startImport(..._args: Ignored): Promise<{ job_id: string }> {
  return throwAiUnavailable();
}

export async function submitFeedback(..._args: Ignored): Promise<never> {
  return throwOnlineAccountUnavailable();
}

/** A review suggestion; only these fields are read, every other field is kept for the Write tab. */
export interface Suggestion {
  id: string;
  type: string;
  tier: string;
  job_id: string;
  feedback: unknown;
  [field: string]: unknown;
}

export interface SummaryStatus {
  status: string;
  _status_hash?: string;
  result?: { ai_summary?: string | null } | null;
}

export interface PollOptions {
  timeout: number;
  lastStatus?: string;
}
