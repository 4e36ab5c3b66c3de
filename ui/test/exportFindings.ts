// What in an exported file could run script, load something from elsewhere or embed a program: the
// DOCX's parts, relationships and fields, the EPUB's documents, package and style sheet. Each finding
// is one short text naming the part and what is wrong in it; a part that is not well-formed is one too.
import { activeContent } from "./activeContent";
import { parseXml, zipTexts } from "./zipEntries";

const EMBEDDING_PART = /vbaProject|activeX|embeddings\/|oleObject/i;
const EMBEDDING_ELEMENTS = new Set([
  "altChunk",
  "object",
  "control",
  "OLEObject",
  "script",
  "imagedata",
  "embed",
  "iframe",
]);
// Fields that fetch, link or run: anything but the page number the exporter writes.
const LOADING_FIELD = /\b(INCLUDE(?:TEXT|PICTURE)|DDE(?:AUTO)?|HYPERLINK|IMPORT|LINK|MACROBUTTON|AUTOTEXT)\b/i;
const WEB_LINK = /^(?:https?:|mailto:)/i;
// Stored text must never reach the style sheet; these are what the corpus's payloads carry.
const PAYLOAD_MARK = /__hostile|example\.org/;

function parsed(name: string, text: string, findings: string[]): Document | null {
  try {
    return parseXml(name, text);
  } catch (failure) {
    findings.push(`${name} is not well-formed: ${(failure as Error).message.slice(0, 80)}`);
    return null;
  }
}

/** Findings in a DOCX's parts (names to texts, as unzipped). */
export function docxPartFindings(parts: Map<string, string>): string[] {
  const findings: string[] = [];
  for (const [name, text] of parts) {
    if (EMBEDDING_PART.test(name)) findings.push(`${name} part`);
    if (!/\.(xml|rels)$/.test(name)) continue;
    const document = parsed(name, text, findings);
    if (!document) continue;
    for (const element of document.getElementsByTagName("*")) {
      const local = element.localName;
      if (EMBEDDING_ELEMENTS.has(local)) findings.push(`${name} <${element.tagName}>`);
      if (local === "Relationship" && element.getAttribute("TargetMode") === "External") {
        const target = element.getAttribute("Target") ?? "";
        const type = element.getAttribute("Type") ?? "";
        if (!type.endsWith("/hyperlink") || !WEB_LINK.test(target.trim()))
          findings.push(`${name} external ${type.split("/").pop()} ${target.slice(0, 40)}`);
      }
      const instruction =
        local === "instrText" ? element.textContent : local === "fldSimple" ? element.getAttribute("w:instr") : null;
      if (instruction && LOADING_FIELD.test(instruction))
        findings.push(`${name} field ${instruction.trim().slice(0, 40)}`);
    }
  }
  return findings;
}

// Pictures of an e-book are its own files, named without a scheme.
const PACKAGE_FILE = /^(?![a-z][a-z0-9+.-]*:)(?!\/)[^\\]+$/i;
const packageFile = (address: string) => PACKAGE_FILE.test(address);

/** Findings in an EPUB's parts (names to texts, as unzipped). */
export function epubPartFindings(parts: Map<string, string>): string[] {
  const findings: string[] = [];
  for (const [name, text] of parts) {
    if (name.endsWith(".css")) {
      if (PAYLOAD_MARK.test(text)) findings.push(`${name} carries stored text`);
      continue;
    }
    if (!/\.(xhtml|opf|ncx|xml)$/.test(name)) continue;
    const document = parsed(name, text, findings);
    if (!document) continue;
    if (name.endsWith(".opf")) {
      for (const item of document.getElementsByTagName("item")) {
        const href = item.getAttribute("href") ?? "";
        if (!PACKAGE_FILE.test(href)) findings.push(`${name} remote item ${href.slice(0, 40)}`);
        if (/remote-resources|scripted/.test(item.getAttribute("properties") ?? ""))
          findings.push(`${name} item ${href} ${item.getAttribute("properties")}`);
      }
      continue;
    }
    for (const element of document.getElementsByTagName("*")) {
      const local = element.localName;
      if (local === "script" || local === "iframe" || local === "object" || local === "embed")
        findings.push(`${name} <${local}>`);
      if (local === "link" && !PACKAGE_FILE.test(element.getAttribute("href") ?? ""))
        findings.push(`${name} <link> ${element.getAttribute("href")}`);
    }
    const body = document.getElementsByTagName("body")[0];
    if (body) findings.push(...activeContent(body, packageFile).map((finding) => `${name} ${finding}`));
  }
  return findings;
}

export const docxFindings = (bytes: Uint8Array): string[] => docxPartFindings(zipTexts(bytes));
export const epubFindings = (bytes: Uint8Array): string[] => epubPartFindings(zipTexts(bytes));
