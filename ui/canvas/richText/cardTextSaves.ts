// The lane that times card texts (sticky notes and scene summaries): a text goes to its card's
// command 600 ms after the last change, and the store learns of it only then, not at every key.
// A waiting text is handed over first when the window closes, before the lanes it feeds are flushed.
import { registerSaver } from "../../api/pageSaves";
import { createSaveLane } from "../../api/saveLane";

export const SEND_DELAY_MS = 600;

export interface CardTextSend {
  text: string;
  /** Hands the text to the card's own save (which updates the store and sends the command). */
  deliver: (text: string) => void;
}

export const cardTextSaves = createSaveLane<CardTextSend>({
  send: async (_key, { text, deliver }) => deliver(text),
  delayMs: SEND_DELAY_MS,
  unchanged: (stored, value) => stored.text === value.text,
  retryMs: 0,
});

registerSaver({ handOver: () => void cardTextSaves.flush() });
