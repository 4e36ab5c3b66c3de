// Review annotations are a view over the text, never part of it: before a save every element that
// carries data-review-id is replaced by its content. Done on a parsed tree so nested or overlapping
// annotations and other spans inside them come out whole.

export function stripContentBeforeSave(html: string): string {
  // Most texts carry no annotation; skip the parse then, since this runs on every keystroke.
  if (!html.includes("data-review-id")) return html;
  const body = new DOMParser().parseFromString(`<body>${html}</body>`, "text/html").body;
  for (const annotation of [...body.querySelectorAll("span[data-review-id]")]) {
    annotation.replaceWith(...annotation.childNodes);
  }
  return body.innerHTML;
}
