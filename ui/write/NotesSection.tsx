// The author's private notes of a scene, kept only in this window's local storage.
import { useEffect, useRef, useState } from "react";
import { readStoredText, storeText } from "../shared/normalize";

export const NOTES_SAVE_MS = 500;

export function sceneNotesKey(sceneId: string): string {
  return `quorvel:sceneNotes:${sceneId}`;
}

function readNotes(sceneId: string): string {
  return readStoredText(sceneNotesKey(sceneId)) ?? "";
}

function storeNotes(sceneId: string, text: string): void {
  // A full or unavailable storage loses nothing that is still on screen.
  storeText(sceneNotesKey(sceneId), text);
}

export function NotesSection({ sceneId }: { sceneId: string }) {
  const [text, setText] = useState(() => readNotes(sceneId));
  const pending = useRef<{ timer: ReturnType<typeof setTimeout>; store: () => void } | null>(null);

  const storeNow = () => {
    if (!pending.current) return;
    clearTimeout(pending.current.timer);
    pending.current.store();
  };

  // Notes still waiting are stored under their own scene before another scene's notes are shown.
  useEffect(() => {
    setText(readNotes(sceneId));
    return storeNow;
  }, [sceneId]);

  const change = (next: string) => {
    setText(next);
    if (pending.current) clearTimeout(pending.current.timer);
    const store = () => {
      pending.current = null;
      storeNotes(sceneId, next);
    };
    pending.current = { timer: setTimeout(store, NOTES_SAVE_MS), store };
  };

  return (
    <textarea
      value={text}
      onChange={(event) => change(event.target.value)}
      rows={4}
      placeholder="Reminders for this scene..."
      aria-label="Notes"
      className="w-full resize-y rounded-md border border-blush bg-white px-2 py-1.5 text-sm text-charcoal outline-none focus:border-warm-gold"
    />
  );
}
