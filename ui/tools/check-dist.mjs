// Checks that the interface build holds exactly the files the executable embeds: the page, the main
// script and the chunks fetched when first shown (among them the DOCX and EPUB writers), one
// stylesheet, the twelve pictures and the layout fonts' files, and that the page names the main
// script and the stylesheet that were built, and the scripts name every font file and no other.
// Run after `npm run build`.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";

const dist = fileURLToPath(new URL("../../dist", import.meta.url));
const ICONS = [
  "quorvel-icon.svg",
  "quorvel-icon-light.svg",
  "quorvel-logo.svg",
  "quorvel-logo-light.svg",
  "quorvel-icon-books.svg",
  "quorvel-icon-chapters.svg",
  "quorvel-icon-scenes.svg",
  "quorvel-icon-characters.svg",
  "quorvel-icon-places.svg",
  "quorvel-icon-summary.svg",
  "quorvel-icon-stats.svg",
  "quorvel-icon-ai.svg",
].map((name) => `icons/${name}`);
const HASHED = /^assets\/index-[A-Za-z0-9_-]{8}\.(js|css)$/;
const FONT_FILE = /^assets\/fonts\/[a-z0-9-]+-(latin|latin-ext)-(400|700)-(normal|italic)\.(woff2|ttf)$/;

function listFiles(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? listFiles(path) : [relative(dist, path).split("\\").join("/")];
  });
}

const problems = [];
const files = listFiles(dist).sort();
const scripts = files.filter((file) => HASHED.test(file) && file.endsWith(".js"));
const styles = files.filter((file) => HASHED.test(file) && file.endsWith(".css"));
const fonts = files.filter((file) => FONT_FILE.test(file));
const expected = new Set(["index.html", ...ICONS, ...scripts, ...styles, ...fonts]);

const expectedCount = 14 + scripts.length + fonts.length;
if (files.length !== expectedCount) problems.push(`expected ${expectedCount} files, found ${files.length}`);
if (!fonts.some((file) => file.endsWith(".woff2"))) problems.push("no layout font files");
for (const file of fonts.filter((name) => name.endsWith(".ttf")))
  if (!fonts.includes(file.replace(/\.ttf$/, ".woff2"))) problems.push(`TrueType file without its WOFF2: ${file}`);
const scriptText = scripts.map((file) => readFileSync(join(dist, file), "utf8")).join("\n");
const named = new Set([...scriptText.matchAll(/\/(assets\/fonts\/[a-z0-9.-]+)/g)].map((match) => match[1]));
for (const file of fonts) if (!named.has(file)) problems.push(`font file no script names: ${file}`);
for (const file of named) if (!fonts.includes(file)) problems.push(`font file named but not built: ${file}`);
if (scripts.length < 3)
  problems.push(`expected the main script and at least 2 chunks, found ${scripts.length} scripts`);
if (styles.length !== 1) problems.push(`expected 1 stylesheet, found ${styles.length}`);
for (const file of files) if (!expected.has(file)) problems.push(`unexpected file: ${file}`);
for (const icon of ICONS) if (!files.includes(icon)) problems.push(`missing picture: ${icon}`);

const page = files.includes("index.html") ? readFileSync(join(dist, "index.html"), "utf8") : "";
const mainScript = page.match(/<script type="module" crossorigin src="\/(assets\/[^"]+)"><\/script>/)?.[1];
const stylesheet = page.match(/<link rel="stylesheet" crossorigin href="\/(assets\/[^"]+)">/)?.[1];
if (!mainScript || !scripts.includes(mainScript)) problems.push("the page does not name a built main script");
if (!stylesheet || !styles.includes(stylesheet)) problems.push("the page does not name the built stylesheet");
if ((page.match(/<script/g) ?? []).length !== 1) problems.push("the page must hold exactly one script element");
if (/<style/.test(page)) problems.push("the page must hold no inline style");

if (problems.length > 0) {
  console.error(`dist check failed:\n  ${problems.join("\n  ")}`);
  process.exit(1);
}
console.log(`dist check passed: ${files.length} files`);
