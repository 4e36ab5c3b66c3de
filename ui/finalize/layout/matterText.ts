// Matter texts (dedication, foreword, about the author...) are HTML from the matter editor or plain
// text. A page is made only for a text that is not blank.

/** True when nothing but tags, "&nbsp;" and white space is left: the editor's empty "<p></p>" is blank. */
export function isBlankMatterText(text: unknown): boolean {
  if (typeof text !== "string") return true;
  return (
    text
      .replace(/<[^>]*>/g, "")
      .replaceAll("&nbsp;", " ")
      .trim() === ""
  );
}
