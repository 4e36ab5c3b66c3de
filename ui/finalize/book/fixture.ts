// One small book holding every element the scene editor makes, with matter pages switched on: the
// shared input of the model's tests, the golden files of the exports and the readers' checks.
import type { ExportData } from "../../api/records";
import { mergeLayoutWithDefaults, type LayoutSettings } from "../layout";

// A 1 × 1 transparent PNG.
export const FIXTURE_PICTURE =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

const OPENING =
  "<p>The lamp was <em>un</em>lit when Mara came in" +
  '<sup class="footnote-marker" data-footnote-id="fn-1" data-footnote-text="An oil lamp, not a candle."></sup>.</p>' +
  "<h2>The Ledger</h2>" +
  '<p style="text-align: center">She read the <strong>first</strong> line twice.</p>' +
  "<hr>" +
  "<blockquote><p>Keep the books straight.</p></blockquote>" +
  "<ul><li><p>salt</p></li><li><p>rope</p></li></ul>" +
  '<div data-callout="true" class="callout-box" data-border-color="#8B0000" data-background-color="#FFF8E7" data-border-radius="6"><p>Inventory closed.</p></div>' +
  '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>' +
  // Stored text as the editor keeps it, not a picture drawn by the interface (so the tag is spelt apart).
  `<p><${"img"} src="${FIXTURE_PICTURE}" alt="Harbour map"></p>` +
  '<p>A <a href="https://example.org/">harbour chart</a> lay open.</p>';

const SECOND =
  '<p>Morning came<sup class="footnote-marker" data-footnote-id="fn-2" data-footnote-text="Late, as always."></sup>.</p>';

export const FIXTURE_BOOK: ExportData = {
  book: { id: "book-1", title: "Salt & Ledger", description: "A small book." },
  chapters: [
    {
      id: "ch-a",
      title: "Arrival",
      sequence: 0,
      image_url: null,
      scenes: [
        { id: "s-1", title: "One", content: OPENING, sequence: 0, word_count: 0 },
        { id: "s-2", title: "Two", content: SECOND, sequence: 1, word_count: 0 },
      ],
    },
    {
      id: "ch-b",
      title: "Departure",
      sequence: 4,
      image_url: null,
      scenes: [
        {
          id: "s-3",
          title: "Three",
          content:
            '<p>The tide turned<sup class="footnote-marker" data-footnote-id="fn-3" data-footnote-text="At six."></sup>.</p>',
          sequence: 0,
          word_count: 0,
        },
      ],
    },
  ],
};

export function fixtureLayout(overrides: Partial<LayoutSettings> = {}): LayoutSettings {
  return mergeLayoutWithDefaults({
    authorName: "Ines Varga",
    showDedicationPage: true,
    dedicationText: "<p>For the harbour.</p>",
    showAboutAuthor: true,
    aboutAuthorText: "Ines keeps ledgers.",
    ...overrides,
  });
}
