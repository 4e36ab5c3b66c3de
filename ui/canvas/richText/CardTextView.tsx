// A card's text while it is not edited: the stored HTML after the display sanitiser. A link in it
// is never followed by a click on the card.
import { memo, useMemo } from "react";
import { sanitizeDisplayHtml } from "../../shared/displayHtml";
import { injectRichEditorStyles } from "./editorStyles";

export const CardTextView = memo(function CardTextView({ html }: { html: string }) {
  injectRichEditorStyles();
  const safe = useMemo(() => sanitizeDisplayHtml(html), [html]);
  return (
    <div
      className="rich-editor w-full"
      onClickCapture={(event) => {
        if ((event.target as HTMLElement).closest("a")) event.preventDefault();
      }}
    >
      <div className="ProseMirror" dangerouslySetInnerHTML={{ __html: safe }} />
    </div>
  );
});
