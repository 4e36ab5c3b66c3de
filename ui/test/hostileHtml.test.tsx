// Script smuggled in through stored text: every payload of the hostile corpus, by class, shown on
// every surface built so far that renders stored HTML, as one table row each. The rendered DOM must
// hold nothing active. The exports' own files are checked where they are built.
import { cleanup, render } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { CardTextView } from "../canvas/richText/CardTextView";
import { splitSceneBlocks } from "../finalize/pagination/blocks";
import { sanitizeHtml } from "../shared/sanitize";
import { SummarySection } from "../write/SummarySection";
import { makeEditor } from "../write/editor/editorTestKit";
import { prepareSceneHtml } from "../write/sceneHtml";
import { activeContent, activeContentOfHtml } from "./activeContent";
import corpus from "./hostileHtml.json";

interface Surface {
  name: string;
  /** The DOM (or HTML) the surface shows for a stored text. */
  show: (html: string) => string[];
}

const surfaces: Surface[] = [
  {
    name: "scene editor",
    show: (html) => {
      const editor = makeEditor(prepareSceneHtml(html));
      const findings = [...activeContent(editor.view.dom), ...activeContentOfHtml(editor.getHTML())];
      editor.destroy();
      return findings;
    },
  },
  {
    name: "canvas card and sticky note text",
    show: (html) => activeContent(render(<CardTextView html={html} />).container),
  },
  {
    name: "scene summary",
    show: (html) => activeContent(render(<SummarySection summary={html} />).container),
  },
  {
    name: "print preview blocks",
    show: (html) => splitSceneBlocks(html).flatMap((block) => activeContentOfHtml(block.html)),
  },
  { name: "display markup", show: (html) => activeContentOfHtml(sanitizeHtml(html, "display")) },
  { name: "export markup", show: (html) => activeContentOfHtml(sanitizeHtml(html, "export")) },
];

// Other engineers are building these; each joins the table once its renderer is on main.
export const MISSING_SURFACES = ["print preview pages", "e-book preview", "DOCX file", "EPUB file", "restored backup"];

beforeAll(() => {
  Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
});
afterEach(cleanup);

let inert = 0;
afterAll(() => {
  console.log(
    `hostile HTML: ${corpus.length} payloads x ${surfaces.length} surfaces, ${inert} shown inert; ` +
      `missing surfaces: ${MISSING_SURFACES.join(", ")}`,
  );
});

describe.each(surfaces)("$name", (surface) => {
  it.each(corpus)("payload $id ($class) is shown inert", (payload) => {
    expect(surface.show(payload.html), payload.html).toEqual([]);
    inert += 1;
  });
});

it("the walker finds each kind of active part it is meant to catch", () => {
  const cases: [string, string][] = [
    ['<p onclick="x()">a</p>', "<p> onclick handler"],
    ['<a href=" java\tscript:x()">a</a>', '<a> href=" java\tscript:x()"'],
    ['<a href="data:text/html,x">a</a>', '<a> href="data:text/html,x"'],
    ["<script>x()</script>", "<script> element"],
    ['<p style="background:url(x.png)">a</p>', '<p> style="background:url(x.png)"'],
    ['<iframe srcdoc="x"></iframe>', "<iframe> element"],
    ['<img src="https://example.org/p.png">', '<img> src="https://example.org/p.png"'],
  ];
  for (const [html, finding] of cases) expect(activeContentOfHtml(html), html).toContain(finding);
  const inertHtml = '<p><a href="https://example.org">a</a> <a href="mailto:a@b.c">m</a></p><img src="asset://localhost/%2Fa.png">';
  expect(activeContentOfHtml(inertHtml)).toEqual([]);
});
