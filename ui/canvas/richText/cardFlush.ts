// Card editors holding text not yet sent: the canvas calls them all before the window closes.

type CardFlush = () => void;

const flushes = new Set<CardFlush>();

export function registerCardFlush(flush: CardFlush): () => void {
  flushes.add(flush);
  return () => {
    flushes.delete(flush);
  };
}

/** Sends every card's waiting text now. */
export function flushCardTexts(): void {
  for (const flush of [...flushes]) flush();
}
