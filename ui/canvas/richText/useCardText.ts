// The edit cycle of a card's text (a scene summary or a sticky note): the text handed to the
// card-text lane at each change (the lane sends it after its pause), sent at once when the size or
// placement is chosen or editing ends, and never lost: a change still waiting when the card goes
// away is sent then, and the lane hands it over when the window closes.
import { useCallback, useEffect, useRef, useState } from "react";
import { parseRichContent, type VerticalAlign } from "../../shared/richContent";
import { cardTextSaves } from "./cardTextSaves";

export { SEND_DELAY_MS } from "./cardTextSaves";

export interface CardTextOptions {
  /** The card's text among all others (`note:<id>`, `summary:<sceneId>`). */
  saveKey: string;
  /** The stored rich content text (or plain text, or empty). */
  stored: string | null | undefined;
  editing: boolean;
  /** The value to send for the current text, size and placement. */
  build: (html: string, fontSize: number | null, vAlign: VerticalAlign) => string;
  send: (value: string) => void;
}

export interface CardText {
  /** The HTML the card shows (and the editor starts from). */
  html: string;
  fontSize: number | null;
  vAlign: VerticalAlign;
  /** The editor reports each change of its HTML here. */
  onEditorChange: (html: string) => void;
  /** Sends the waiting change now, if any, when it differs from the last value sent. */
  flush: () => void;
  chooseFontSize: (size: number | null) => void;
  chooseVAlign: (placement: VerticalAlign) => void;
}

export function useCardText({ saveKey, stored, editing, build, send }: CardTextOptions): CardText {
  const initial = parseRichContent(stored);
  const [html, setHtml] = useState(initial.html);
  const [fontSize, setFontSize] = useState(initial.fontSize);
  const [vAlign, setVAlign] = useState(initial.vAlign);
  const live = useRef({ html: initial.html, fontSize: initial.fontSize, vAlign: initial.vAlign });
  const callbacks = useRef({ build, send });
  callbacks.current = { build, send };
  // A card whose record got its stored id keeps its waiting text.
  const key = useRef(saveKey);
  if (key.current !== saveKey) {
    cardTextSaves.rename(key.current, saveKey);
    key.current = saveKey;
  }

  // The card's newest send: a text still waiting when the card goes away reaches its record.
  const deliver = useCallback((text: string) => callbacks.current.send(text), []);
  const value = useCallback(
    () => ({
      text: callbacks.current.build(live.current.html, live.current.fontSize, live.current.vAlign),
      deliver,
    }),
    [deliver],
  );

  // Ending an edit sends the text as it stands, once: the lane skips a text it sent last.
  const flush = useCallback(() => cardTextSaves.push(key.current, value()), [value]);

  const onEditorChange = useCallback(
    (next: string) => {
      live.current.html = next;
      cardTextSaves.schedule(key.current, value());
    },
    [value],
  );

  const chooseFontSize = (size: number | null) => {
    live.current.fontSize = size;
    setFontSize(size);
    cardTextSaves.push(key.current, value());
  };

  const chooseVAlign = (placement: VerticalAlign) => {
    live.current.vAlign = placement;
    setVAlign(placement);
    cardTextSaves.push(key.current, value());
  };

  // Leaving edit mode shows what was typed.
  useEffect(() => {
    if (!editing) setHtml(live.current.html);
  }, [editing]);

  // A new stored value (a reload, an undo) while not editing replaces what the card shows; the
  // next text is then sent even when it equals the one sent before.
  useEffect(() => {
    if (editing) return;
    const next = parseRichContent(stored);
    live.current = { html: next.html, fontSize: next.fontSize, vAlign: next.vAlign };
    setHtml(next.html);
    setFontSize(next.fontSize);
    setVAlign(next.vAlign);
    cardTextSaves.release(key.current);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a change of the stored text counts, not the end of editing.
  }, [stored]);

  // A change still waiting goes when the card goes away.
  useEffect(() => () => void cardTextSaves.flush(key.current), []);

  return { html, fontSize, vAlign, onEditorChange, flush, chooseFontSize, chooseVAlign };
}
