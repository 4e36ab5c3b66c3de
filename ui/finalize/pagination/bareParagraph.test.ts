import { describe, expect, it } from "vitest";
import { bareParagraph } from "./bareParagraph";
import { splitBlockToFit } from "./blocks";
import type { MeasureBox } from "./measure";
import { PARSER_REWRITES } from "../../test/markupCases";

// Never measured: the cut is told how many words it keeps.
const unmeasured: MeasureBox = {
  setHtml: () => {},
  setHeight: () => {},
  scrollHeight: 0,
  clientHeight: 0,
  naturalHeight: () => 0,
};

/** What the parser's cut gives for each count of words kept, and the count of words it found. */
function parsedCuts(html: string): { words: number; cuts: [string, string][] } {
  let words = 0;
  splitBlockToFit(unmeasured, html, 1000, 0, "", (count) => (words = count));
  const cuts = Array.from({ length: words + 1 }, (_, kept) =>
    splitBlockToFit(unmeasured, html, 1000, 0, "", () => kept),
  );
  return { words, cuts };
}

describe("a bare paragraph cut after a word", () => {
  const bare = [
    "<p>Plain words, and more of them.</p>",
    '<p class="cut-line">A line cut before.</p>',
    "<p>&quot;Quoted,&quot; she said, &#39;and&#39; left &amp; came back &lt;3 &gt; &amp;amp;</p>",
    "<p>Some <em>stressed <strong>and bold</strong></em> words<br>and a break.</p>",
    "<p>Glued<em>together</em>words and <b>bold</b><i></i> empty <u>at the end</u></p>",
    "<p><s>All struck</s></p>",
    "<p>Trailing space and tags <em>here </em> </p>",
    "<p>  Leading\tspace\nand lines.</p>",
    "<p>Thin\u2009spaces stay.</p>",
  ];
  it.each(bare)("%j is cut as the parser cuts it", (html) => {
    const paragraph = bareParagraph(html)!;
    const { words, cuts } = parsedCuts(html);
    expect(paragraph.words).toBe(words);
    cuts.forEach((cut, kept) => expect([kept, paragraph.cut(kept)]).toEqual([kept, cut]));
  });

  const parsed = [
    ...PARSER_REWRITES,
    "<p>A\u00a0kept space.</p>",
    "<p>An <a href='x'>anchor</a>.</p>",
    '<p style="color: red">Own style.</p>',
    "<p>Broken <em tag</p>",
    "<h2>A heading</h2>",
  ];
  it.each(parsed)("%j goes through the parser", (html) => {
    expect(bareParagraph(html)).toBeNull();
  });
});
