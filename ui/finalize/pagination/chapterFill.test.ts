import { describe, expect, it } from "vitest";
import { withBottomPadding } from "./chapterFill";

// What the parser gives: the element's style led by the padding, the whole written out again.
function parsedAndPadded(html: string, pixels: number): string {
  const holder = document.implementation.createHTMLDocument("").createElement("div");
  holder.innerHTML = html;
  const element = holder.firstElementChild!;
  element.setAttribute("style", `padding-bottom:${pixels}px;${element.getAttribute("style") ?? ""}`);
  return holder.innerHTML;
}

describe("a block given a bottom padding", () => {
  const cases = [
    "<p>Plain words.</p>",
    '<p class="cut-line">A cut line.</p>',
    "<p>&quot;Quoted,&quot; she said, &#39;and&#39; left &amp; came back &lt;3 &gt;</p>",
    "<p>Some <em>stressed <strong>and bold</strong></em> words<br>and a break.</p>",
    "<p>Raw \"quotes\" and 'marks' stay.</p>",
    "<p><em></em> empty emphasis</p>",
    // Written otherwise by the parser: each goes through it.
    "<p>A line\r\nfeed.</p>",
    "<p>Bare > sign.</p>",
    "<p>Named &eacute; and numeric &#233; references.</p>",
    "<p>A bare & sign.</p>",
    "<p><em>Crossed <strong>tags</em> here</strong></p>",
    "<p><em>Left open</p>",
    "<p>Closed </em>without opening</p>",
    '<p style="color: red">Own style.</p>',
    '<div class="scene-rule" style="height:20px;"></div>',
    "<h2>A heading</h2>",
  ];
  it.each(cases)("%j is written as the parser writes it", (html) => {
    expect(withBottomPadding(html, 7)).toBe(parsedAndPadded(html, 7));
  });

  it("is left as it is without a padding", () => {
    expect(withBottomPadding("<p>&quot;As written&quot;</p>", 0)).toBe("<p>&quot;As written&quot;</p>");
  });
});
