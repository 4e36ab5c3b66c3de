// The model's blocks as plain text: one line per paragraph, heading or list item, a line break as a
// line feed, a note marker as its number in brackets, the author's rule as a separator line, a
// no-break space (the stored "&nbsp;") as a plain space. A list item starts with the marker the print
// pages draw ("1." or a bullet), its further lines and the lists nested in it indented under its text.
import type { Block, Inline } from "./model";

/** The separator line the plain text writes for the author's rule. */
export const TEXT_RULE = "* * *";

/** The marker of an item of a list without numbers, as the print pages draw it. */
export const TEXT_BULLET = "\u2022";

function inlineText(inlines: readonly Inline[]): string {
  return inlines
    .map((inline) => {
      if (inline.kind === "text") return inline.text;
      if (inline.kind === "lineBreak") return "\n";
      if (inline.kind === "noteRef") return `[${inline.number}]`;
      return "";
    })
    .join("")
    .split("\n")
    .map((line) => line.trim())
    .join("\n");
}

function blockLines(block: Block): string[] {
  switch (block.kind) {
    case "paragraph":
    case "heading":
      return [inlineText(block.inlines)];
    case "quote":
    case "callout":
      return block.blocks.flatMap(blockLines);
    case "list":
      return block.items.flatMap((item, index) => {
        const marker = block.ordered ? `${index + 1}.` : TEXT_BULLET;
        const indent = " ".repeat(marker.length + 1);
        return item
          .flatMap(blockLines)
          .flatMap((lines) => lines.split("\n"))
          .map((line, at) => (at === 0 ? `${marker} ${line}` : line === "" ? line : indent + line));
      });
    case "code":
      return [block.text];
    case "rule":
      return [TEXT_RULE];
    case "pageBreak":
      return [""];
    case "picture":
      return block.alt.trim() === "" ? [] : [`[${block.alt.trim()}]`];
  }
}

/** A scene's blocks as lines of text joined by line feeds; "" when nothing shows. */
export function blocksToText(blocks: readonly Block[]): string {
  // Text typed without markup keeps the blank lines that parted its pieces.
  return blocks
    .flatMap((block, index) => {
      const lines = blockLines(block);
      const previous = blocks[index - 1];
      return block.kind === "paragraph" && block.loose && previous?.kind === "paragraph" && previous.loose
        ? ["", ...lines]
        : lines;
    })
    .join("\n")
    .replaceAll("\u00A0", " ")
    .replace(/\n{3,}/g, "\n\n")
    .trim();
}
