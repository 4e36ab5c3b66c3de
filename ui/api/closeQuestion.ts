// The question the window asks when the text could not be stored as it closes. The window shell
// keeps the window open after `window.__quorvelFlushPendingSaves` answered false, and calls
// `window.__quorvelAskBeforeClose()`: the page shows the question and answers the author's choice,
// "retry" (the shell flushes again and closes once stored) or "close" (it closes without another
// flush). The shell decides what happens; the page only asks.
import { flushFailureReason } from "./pageSaves";

export type CloseChoice = "retry" | "close";

export interface CloseQuestion {
  /** Why the text could not be stored, when a save said it. */
  reason: string | null;
}

let shown: CloseQuestion | null = null;
let answers: ((choice: CloseChoice) => void)[] = [];
const listeners = new Set<() => void>();

const tell = () => {
  for (const listener of [...listeners]) listener();
};

/** Shows the question; resolves with the author's choice. */
export function askBeforeClose(): Promise<CloseChoice> {
  shown = { reason: flushFailureReason() };
  tell();
  return new Promise((resolve) => answers.push(resolve));
}

/** The question on show, or null. */
export function currentCloseQuestion(): CloseQuestion | null {
  return shown;
}

/** The author's choice: hides the question and hands the choice to the shell. */
export function answerCloseQuestion(choice: CloseChoice): void {
  if (!shown) return;
  shown = null;
  const waiting = answers;
  answers = [];
  tell();
  for (const answer of waiting) answer(choice);
}

export function watchCloseQuestion(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

declare global {
  interface Window {
    __quorvelAskBeforeClose?: () => Promise<CloseChoice>;
  }
}

if (typeof window !== "undefined") window.__quorvelAskBeforeClose = askBeforeClose;
