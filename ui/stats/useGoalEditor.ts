// Editing state shared by the two goal cards: open flag, typed text and the busy mark of the command
// that runs. A failed command leaves the editor open with the text as typed.
import { useEffect, useRef, useState, type KeyboardEvent, type RefObject } from "react";
import { parseGoalInput } from "./goalProgress";

export interface GoalEditor {
  editing: boolean;
  text: string;
  busy: boolean;
  inputRef: RefObject<HTMLInputElement | null>;
  setText: (text: string) => void;
  open: () => void;
  close: () => void;
  save: () => Promise<void>;
  clear: () => Promise<void>;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
}

export function useGoalEditor(
  goal: number | null,
  onSave: (wordCount: number) => Promise<void>,
  onClear: () => Promise<void>,
): GoalEditor {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState("");
  const [busy, setBusy] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!editing) return;
    // The input exists only after this render has been committed.
    const timer = window.setTimeout(() => inputRef.current?.focus(), 0);
    return () => window.clearTimeout(timer);
  }, [editing]);

  function open() {
    setText(goal ? String(goal) : "");
    setEditing(true);
  }

  async function run(action: () => Promise<void>) {
    setBusy(true);
    try {
      await action();
      setEditing(false);
    } catch (error) {
      console.error("Failed to save writing goal:", error);
    } finally {
      setBusy(false);
    }
  }

  async function save() {
    if (busy) return;
    const wordCount = parseGoalInput(text);
    if (wordCount === null) return;
    await run(() => onSave(wordCount));
  }

  async function clear() {
    if (busy) return;
    await run(onClear);
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key === "Enter") {
      event.preventDefault();
      void save();
    } else if (event.key === "Escape") {
      setEditing(false);
    }
  }

  return { editing, text, busy, inputRef, setText, open, close: () => setEditing(false), save, clear, onKeyDown };
}
