// The formatting toolbar over a card's text while it is edited, kept at one screen size whatever
// the zoom. Going back to the fitted size refits the text after the next frame.
import type { Editor } from "@tiptap/core";
import { RichTextToolbar } from "./RichTextToolbar";
import type { CardText } from "./useCardText";
import { ZoomAware } from "./ZoomAware";

export interface CardTextToolbarProps {
  editor: Editor;
  text: Pick<CardText, "fontSize" | "chooseFontSize" | "vAlign" | "chooseVAlign">;
  refit: () => void;
  defaultColor: string;
}

export function CardTextToolbar({ editor, text, refit, defaultColor }: CardTextToolbarProps) {
  return (
    <ZoomAware>
      {(zoom) => (
        <RichTextToolbar
          editor={editor}
          fontSize={text.fontSize}
          onFontSize={(size) => {
            text.chooseFontSize(size);
            if (size === null) requestAnimationFrame(refit);
          }}
          vAlign={text.vAlign}
          onVAlign={text.chooseVAlign}
          defaultColor={defaultColor}
          zoom={zoom}
        />
      )}
    </ZoomAware>
  );
}
