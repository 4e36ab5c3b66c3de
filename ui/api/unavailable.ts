// Features this offline application does not offer. Screens still call these, so each fails with a
// fixed sentence the screen can show, or answers an empty result where the caller only reads one.

export const AI_UNAVAILABLE_TEXT = "AI features are not available in Quorvel Tindlewick.";
export const ONLINE_ACCOUNT_UNAVAILABLE_TEXT = "Online account features are not available in Quorvel Tindlewick.";

export function throwAiUnavailable(): never {
  throw new Error(AI_UNAVAILABLE_TEXT);
}

export function throwNotAvailableYet(feature: string): never {
  throw new Error(`${feature} is not available yet in Quorvel Tindlewick.`);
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

export async function generateAIImage(..._args: Ignored): Promise<{ url: string }> {
  return throwAiUnavailable();
}
export async function requestSceneSummary(..._args: Ignored): Promise<{ summaryInstanceId: string }> {
  return throwAiUnavailable();
}
export async function requestPerspectiveSummary(..._args: Ignored): Promise<{ summaryInstanceId: string }> {
  return throwAiUnavailable();
}
export async function getSceneSummaryStatus(..._args: Ignored): Promise<SummaryStatus> {
  return throwAiUnavailable();
}
export async function getPerspectiveSummaryStatus(..._args: Ignored): Promise<SummaryStatus> {
  return throwAiUnavailable();
}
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
export async function getImportStatus(..._args: Ignored): Promise<{ status: string }> {
  return throwAiUnavailable();
}
export async function chatWithBook(..._args: Ignored): Promise<never> {
  return throwAiUnavailable();
}
export async function fetchBookAIContent(..._args: Ignored): Promise<never> {
  return throwAiUnavailable();
}
export async function getBookAIStatus(..._args: Ignored): Promise<never> {
  return throwAiUnavailable();
}
export async function startBookOutline(..._args: Ignored): Promise<never> {
  return throwAiUnavailable();
}
export async function startBookPlotArc(..._args: Ignored): Promise<never> {
  return throwAiUnavailable();
}
export async function startBookInconsistencies(..._args: Ignored): Promise<never> {
  return throwAiUnavailable();
}

export async function startPdfGeneration(..._args: Ignored): Promise<{ job_id: string }> {
  return throwNotAvailableYet("PDF export");
}
export async function pollPdfStatus(..._args: Ignored): Promise<{ status: string }> {
  return throwNotAvailableYet("PDF export");
}

export async function updateProfile(..._args: Ignored): Promise<never> {
  return throwOnlineAccountUnavailable();
}
export async function changePassword(..._args: Ignored): Promise<never> {
  return throwOnlineAccountUnavailable();
}
export async function deleteAccount(..._args: Ignored): Promise<never> {
  return throwOnlineAccountUnavailable();
}
export async function verifyEmail(..._args: Ignored): Promise<never> {
  return throwOnlineAccountUnavailable();
}
export async function resendVerification(..._args: Ignored): Promise<never> {
  return throwOnlineAccountUnavailable();
}
export async function forgotPassword(..._args: Ignored): Promise<never> {
  return throwOnlineAccountUnavailable();
}
export async function resetPassword(..._args: Ignored): Promise<never> {
  return throwOnlineAccountUnavailable();
}
export async function submitFeedback(..._args: Ignored): Promise<never> {
  return throwOnlineAccountUnavailable();
}

export async function fetchUsage(): Promise<Record<string, never>> {
  return {};
}

/** Signing out of an online account has no meaning here; what it still does is forget local state. */
export async function logout(): Promise<void> {
  window.localStorage.clear();
}

export function getHeaders(): { "Content-Type": string } {
  return { "Content-Type": "application/json" };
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
