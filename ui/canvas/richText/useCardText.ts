// The edit cycle of a card's text (a scene summary or a sticky note): the text sent 600 ms after
// the last change, at once when the size or placement is chosen or editing ends, and never lost:
// a change still waiting when the card goes away or the window closes is sent then.
import { useCallback, useEffect, useRef, useState } from "react";
import { parseRichContent, type VerticalAlign } from "../../shared/richContent";
import { registerSaver } from "../../api/pageSaves";

export const SEND_DELAY_MS = 600;

export interface CardTextOptions {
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

export function useCardText({ stored, editing, build, send }: CardTextOptions): CardText {
  const initial = parseRichContent(stored);
  const [html, setHtml] = useState(initial.html);
  const [fontSize, setFontSize] = useState(initial.fontSize);
  const [vAlign, setVAlign] = useState(initial.vAlign);
  const live = useRef({ html: initial.html, fontSize: initial.fontSize, vAlign: initial.vAlign });
  const lastSent = useRef("");
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const callbacks = useRef({ build, send });
  callbacks.current = { build, send };

  const value = () => callbacks.current.build(live.current.html, live.current.fontSize, live.current.vAlign);

  const sendIfChanged = useCallback(() => {
    const next = value();
    if (next === lastSent.current) return;
    lastSent.current = next;
    callbacks.current.send(next);
  }, []);

  const flush = useCallback(() => {
    if (timer.current !== null) {
      clearTimeout(timer.current);
      timer.current = null;
    }
    sendIfChanged();
  }, [sendIfChanged]);

  const onEditorChange = useCallback(
    (next: string) => {
      live.current.html = next;
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        timer.current = null;
        sendIfChanged();
      }, SEND_DELAY_MS);
    },
    [sendIfChanged],
  );

  const sendNow = () => {
    if (timer.current !== null) {
      clearTimeout(timer.current);
      timer.current = null;
    }
    const next = value();
    lastSent.current = next;
    callbacks.current.send(next);
  };

  const chooseFontSize = (size: number | null) => {
    live.current.fontSize = size;
    setFontSize(size);
    sendNow();
  };

  const chooseVAlign = (placement: VerticalAlign) => {
    live.current.vAlign = placement;
    setVAlign(placement);
    sendNow();
  };

  // Leaving edit mode shows what was typed.
  useEffect(() => {
    if (!editing) setHtml(live.current.html);
  }, [editing]);

  // A new stored value (a reload, an undo) while not editing replaces what the card shows.
  useEffect(() => {
    if (editing) return;
    const next = parseRichContent(stored);
    live.current = { html: next.html, fontSize: next.fontSize, vAlign: next.vAlign };
    setHtml(next.html);
    setFontSize(next.fontSize);
    setVAlign(next.vAlign);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a change of the stored text counts, not the end of editing.
  }, [stored]);

  // A change still waiting goes when the card goes away or the window closes.
  useEffect(() => {
    const unregister = registerSaver({
      handOver: () => {
        if (timer.current !== null) flush();
      },
    });
    return () => {
      unregister();
      if (timer.current !== null) flush();
    };
  }, [flush]);

  return { html, fontSize, vAlign, onEditorChange, flush, chooseFontSize, chooseVAlign };
}
