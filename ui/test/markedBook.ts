// The book the readers' checks compare with the print preview: what stands beside the scenes'
// paragraphs (notes under either placement, numbered and bulleted lists, a nested list, centred and
// right-set lines) and matter texts in both stored forms, HTML and plain text with emphasis.
import type { LayoutSettings } from "../finalize/layout";
import { book, chapter, layoutWith, scene } from "./exportBooks";

const note = (id: string, text: string) =>
  `<sup class="footnote-marker" data-footnote-id="${id}" data-footnote-text="${text}"></sup>`;

export const MARKED_BOOK = book("The Locked Door", [
  chapter("lock", "The Lock", 1, [
    scene(
      "l1",
      `<p>The door had <em>three</em> locks${note("n1", "Brass, all of them.")}.</p>` +
        "<ol><li><p>Find the key</p></li><li><p>Lift the latch</p></li><li><p>Turn the key</p></li></ol>" +
        "<ul><li><p>a lamp</p><ul><li><p>its wick</p></li><li><p>its oil</p></li></ul></li><li><p>a coat</p></li></ul>" +
        '<p style="text-align: center">Yours, in haste</p>' +
        '<p style="text-align: right">Harbour Street, number nine</p>',
      0,
    ),
    scene("l2", `<p>She went <em>inside</em> at last${note("n2", "Long past midnight.")}.</p>`, 1),
  ]),
  chapter("room", "The Room", 2, [
    scene(
      "r1",
      "<ol><li><p>Light the lamp</p></li><li><p>Sit down</p></li></ol>" +
        `<p>The room was <strong>warm</strong> enough${note("n3", "As rooms go.")}.</p>`,
      0,
    ),
  ]),
]);

/** The layout the marked book is read under: its matter on, its notes placed as `placement` says. */
export function markedLayout(placement: "chapter-end" | "book-end"): LayoutSettings {
  return layoutWith({
    endnotePlacement: placement,
    fontFamily: "EB Garamond",
    authorName: "Ines Varga",
    showDedicationPage: true,
    dedicationText: "For *Anna*, who kept the light.",
    showForewordPage: true,
    forewordText: "<p>This book began <em>at sea</em>.</p><p>It ended ashore.</p>",
    showAboutAuthor: true,
    aboutAuthorText: "Ines keeps *ledgers* by the harbour.",
  });
}
