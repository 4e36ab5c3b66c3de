import { describe, expect, it } from "vitest";
import * as api from "./index";

const AI = "AI features are not available in Quorvel Tindlewick.";
const ACCOUNT = "Online account features are not available in Quorvel Tindlewick.";

describe("features the application does not offer", () => {
  it.each([
    ["requestSceneReview", AI],
    ["dismissSuggestion", AI],
    ["submitSuggestionFeedback", AI],
    ["startImport", AI],
    ["submitFeedback", ACCOUNT],
  ])("%s fails with an error whose message is the fixed text", async (name, text) => {
    const placeholder = (api as unknown as Record<string, (...args: unknown[]) => Promise<unknown>>)[name];
    const failure = await placeholder("p1", "x").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe(text);
  });

  it("answers empty results where callers only read them", async () => {
    await expect(api.getSceneReview("p1", "s1")).resolves.toEqual({ suggestions: [] });
  });
});
