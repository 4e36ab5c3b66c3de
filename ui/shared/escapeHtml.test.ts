import { describe, expect, it } from "vitest";
import { escapeHtml } from "./escapeHtml";

describe("escapeHtml", () => {
  it.each([
    ['a & b < c > d "e"', "a &amp; b &lt; c &gt; d &quot;e&quot;"],
    ["it's", "it&#39;s"],
    ["&amp; stays text", "&amp;amp; stays text"],
    ["plain", "plain"],
  ])("writes %j as %j", (text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
  });

  it("gives back text that reads as it went in, in content and in an attribute", () => {
    const text = `<b title="x">'Tom' & "Jerry"</b>`;
    const element = new DOMParser().parseFromString(
      `<p data-x="${escapeHtml(text)}">${escapeHtml(text)}</p>`,
      "text/html",
    ).body.firstElementChild!;
    expect([element.textContent, element.getAttribute("data-x")]).toEqual([text, text]);
  });
});
