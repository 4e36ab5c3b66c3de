import { describe, expect, it } from "vitest";
import * as api from "./index";

const AI = "AI features are not available in Quorvel Tindlewick.";
const PDF = "PDF export is not available yet in Quorvel Tindlewick.";
const ACCOUNT = "Online account features are not available in Quorvel Tindlewick.";

describe("features the application does not offer", () => {
  it.each([
    ["generateAIImage", AI],
    ["requestSceneSummary", AI],
    ["requestPerspectiveSummary", AI],
    ["getSceneSummaryStatus", AI],
    ["getPerspectiveSummaryStatus", AI],
    ["requestSceneReview", AI],
    ["dismissSuggestion", AI],
    ["submitSuggestionFeedback", AI],
    ["startImport", AI],
    ["getImportStatus", AI],
    ["chatWithBook", AI],
    ["fetchBookAIContent", AI],
    ["getBookAIStatus", AI],
    ["startBookOutline", AI],
    ["startBookPlotArc", AI],
    ["startBookInconsistencies", AI],
    ["startPdfGeneration", PDF],
    ["pollPdfStatus", PDF],
    ["updateProfile", ACCOUNT],
    ["changePassword", ACCOUNT],
    ["deleteAccount", ACCOUNT],
    ["verifyEmail", ACCOUNT],
    ["resendVerification", ACCOUNT],
    ["forgotPassword", ACCOUNT],
    ["resetPassword", ACCOUNT],
    ["submitFeedback", ACCOUNT],
  ])("%s fails with an error whose message is the fixed text", async (name, text) => {
    const placeholder = (api as unknown as Record<string, (...args: unknown[]) => Promise<unknown>>)[name];
    const failure = await placeholder("p1", "x").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe(text);
  });

  it("answers empty results where callers only read them", async () => {
    await expect(api.getSceneReview("p1", "s1")).resolves.toEqual({ suggestions: [] });
    await expect(api.fetchUsage()).resolves.toEqual({});
    expect(api.getHeaders()).toEqual({ "Content-Type": "application/json" });
  });

  it("logout forgets every local-storage entry", async () => {
    localStorage.setItem("quorvel:lastScene:p1", "s1");
    localStorage.setItem("finalize-custom-themes", "[]");
    await api.logout();
    expect(localStorage.length).toBe(0);
  });
});
