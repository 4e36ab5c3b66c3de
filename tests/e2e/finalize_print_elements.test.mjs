// What the author wrote beyond plain paragraphs, on the print pages of the real window: a note's
// text placed by the endnote setting, the author's rule as a centred separator, a callout box with
// its frame, and the lines of the text set at the layout's pitch.
import assert from "node:assert/strict";
import { test } from "node:test";
import { ok } from "./lib/app.mjs";
import { openFinalize, readAllPages } from "./lib/finalize.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { createScene, seedScene } from "./lib/records.mjs";

const { launch } = appLauncher();

const LONG = Array.from({ length: 120 }, (_, i) => `line${i + 1}`).join(" ");
const FIRST =
  `<p>${LONG}</p>` +
  '<p>The lamp was lit<sup class="footnote-marker" data-footnote-id="fn-1" data-footnote-text="An oil lamp."></sup>.</p>' +
  "<hr>" +
  '<div data-callout="true" class="callout-box" data-border-color="#8B0000"><p>Inventory closed.</p></div>' +
  `<p>${LONG}</p>`;

async function seedBook(app, layout) {
  const ids = await seedScene(app, { project: "Salt", book: "Ledger", chapter: "Arrival", scene: "One", content: FIRST });
  const second = await ok(app.invoke("create_chapter", { bookId: ids.bookId, title: "Departure", summary: null, imageUrl: null }));
  await createScene(app, second.id, "Two", "<p>The tide turned.</p>");
  await ok(app.invoke("save_book_layout_settings", { bookId: ids.bookId, layoutSettings: layout, coverImageUrl: null }));
  return ids;
}

// Each page on screen: its type and chapter, its text, what a note, the rule and a callout show, and
// the distance between the tops of consecutive lines of its paragraphs.
const READ_SPREAD = `
  return [...document.querySelectorAll('[data-testid="spread"] [data-page-number]')].map((page) => {
    const content = page.querySelector('.finalize-content');
    const callout = content && content.querySelector('.callout-box');
    const rule = content && content.querySelector('.scene-rule, .scene-separator');
    const pitches = [];
    for (const paragraph of content ? content.querySelectorAll('p') : []) {
      if (paragraph.querySelector('sup, img, br')) continue;
      const range = document.createRange();
      range.selectNodeContents(paragraph);
      const tops = [...new Set([...range.getClientRects()].map((rect) => Math.round(rect.top * 100) / 100))].sort((a, b) => a - b);
      for (let i = 1; i < tops.length; i += 1) pitches.push(tops[i] - tops[i - 1]);
    }
    const scale = page.getBoundingClientRect().width / page.offsetWidth;
    return {
      number: Number(page.getAttribute('data-page-number')),
      type: page.getAttribute('data-page-type'),
      text: content ? content.textContent.replace(/\\s+/g, ' ') : '',
      notes: content ? [...content.querySelectorAll('p.note')].map((note) => note.textContent.trim()) : [],
      markers: content ? [...content.querySelectorAll('sup.footnote-marker')].map((sup) => sup.textContent) : [],
      rule: rule ? (() => { const box = rule.getBoundingClientRect(), area = content.getBoundingClientRect();
        return { centred: Math.abs((box.left + box.right) / 2 - (area.left + area.right) / 2) < 2, height: box.height }; })() : null,
      callout: callout ? getComputedStyle(callout).borderTopWidth + ' ' + getComputedStyle(callout).borderTopColor : null,
      pitches: pitches.map((pitch) => pitch / scale),
      pitch: content ? parseFloat(getComputedStyle(content.querySelector('p') || content).lineHeight) : null,
    };
  });`;

const readPages = (app) => readAllPages(app, READ_SPREAD);

const LAYOUT = { fontSize: 11, lineHeight: 1.5, sectionSeparator: "none", showHalfTitle: false, showTitlePage: false, showCopyrightPage: false, showTableOfContents: false };

for (const [placement, where] of [
  ["chapter-end", "after the first chapter's text, before the second opens"],
  ["book-end", "in a notes section after the last chapter"],
]) {
  test(`with "${placement}" the note's number stands at its marker and its text ${where}`, async () => {
    const app = await launch();
    await openFinalize(app, await seedBook(app, { ...LAYOUT, endnotePlacement: placement }));
    const pages = await readPages(app);
    const withNote = pages.findIndex((page) => page.notes.length > 0);
    const departure = pages.findIndex((page) => page.text.includes("The tide turned."));
    assert.ok(withNote >= 0, "no page holds the note");
    assert.deepEqual(pages[withNote].notes, ["1 An oil lamp."]);
    assert.ok(pages.some((page) => page.markers.includes("1")), "the marker shows no number");
    if (placement === "chapter-end") assert.ok(withNote < departure, `note on page ${withNote + 1}, second chapter on ${departure + 1}`);
    else assert.ok(withNote > departure, `note on page ${withNote + 1}, last chapter on ${departure + 1}`);
    await app.quit();
  });
}

test("the rule is a centred separator, the callout keeps its frame, and the lines sit at the layout's pitch", async () => {
  const app = await launch();
  await openFinalize(app, await seedBook(app, LAYOUT));
  const pages = (await readPages(app)).filter((page) => page.type === "content");
  const rule = pages.find((page) => page.rule)?.rule;
  assert.ok(rule?.centred, `rule ${JSON.stringify(rule)}`);
  assert.equal(pages.find((page) => page.callout)?.callout, "1px rgb(139, 0, 0)");
  // 11 pt at 1.5: 16.5 pt, 22 px a line.
  const pitches = pages.flatMap((page) => page.pitches);
  assert.ok(pitches.length > 20, `${pitches.length} line pitches measured`);
  assert.deepEqual([...new Set(pitches.map((pitch) => Math.round(pitch)))], [22]);
  await app.quit();
});

// Each text page's first paragraph: its first word, and how its first letter and first line are
// set; and how the paragraph cut at its foot sets its lines and its last line.
const READ_OPENINGS = `
  return [...document.querySelectorAll('[data-testid="spread"] [data-page-number]')].flatMap((page) => {
    const first = page.querySelector('.finalize-content p');
    if (!first) return [];
    const cut = page.querySelector('.finalize-content p.cut-line');
    return [{
      number: Number(page.getAttribute('data-page-number')),
      word: first.textContent.trim().split(/\\s+/)[0],
      letter: getComputedStyle(first, '::first-letter').float,
      line: getComputedStyle(first, '::first-line').fontVariantCaps,
      cut: cut ? getComputedStyle(cut).textAlign + ' ' + getComputedStyle(cut).textAlignLast : null,
    }];
  });`;

test("a paragraph cut at the page's foot keeps how it is set: the opening's drop cap and small capitals, the author's centring", async () => {
  const app = await launch();
  const opening = Array.from({ length: 700 }, (_, i) => `word${i + 1}`).join(" ");
  const centred = Array.from({ length: 900 }, (_, i) => `centred${i + 1}`).join(" ");
  const content = `<p>${opening}</p><p style="text-align:center">${centred}</p>`;
  const ids = await seedScene(app, { project: "Salt", book: "Ledger", chapter: "Arrival", scene: "One", content });
  const layout = { ...LAYOUT, showDropCap: true, firstLineSmallCaps: true };
  await ok(app.invoke("save_book_layout_settings", { bookId: ids.bookId, layoutSettings: layout, coverImageUrl: null }));
  await openFinalize(app, ids);
  const pages = await readAllPages(app, READ_OPENINGS);
  assert.ok(pages.length >= 2, `the paragraph is on ${pages.length} page(s)`);
  const { number, word, letter, line, cut } = pages[0];
  assert.deepEqual({ word, letter, line, cut }, { word: "word1", letter: "left", line: "small-caps", cut: "justify justify" });
  for (const page of pages.slice(1)) {
    assert.notEqual(page.word, "word1");
    assert.deepEqual([page.letter, page.line], ["none", "normal"], `page ${page.number}`);
  }
  const centredCuts = pages.filter((page) => page.word.startsWith("centred") && page.cut);
  assert.ok(centredCuts.length > 0, `no page after ${number} starts inside the centred paragraph and cuts it`);
  for (const page of centredCuts) assert.equal(page.cut, "center auto", `page ${page.number}`);
  await app.quit();
});
