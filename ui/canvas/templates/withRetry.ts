// Every command of a template's application is tried up to five times, waiting 500, 1,000, 2,000
// and 4,000 ms between attempts; the fifth failure is final. Pure apart from the timer.

export const RETRY_WAITS_MS: readonly number[] = [500, 1000, 2000, 4000];

/**
 * Runs `call` until it succeeds or has failed after every wait; rejects with the last failure.
 * `stop` is asked before each retry: when it answers true the last failure is final at once.
 */
export async function withRetry<T>(call: () => Promise<T>, stop: () => boolean = () => false): Promise<T> {
  for (let attempt = 0; ; attempt++) {
    try {
      return await call();
    } catch (error) {
      if (attempt >= RETRY_WAITS_MS.length || stop()) throw error;
      await new Promise((resolve) => setTimeout(resolve, RETRY_WAITS_MS[attempt]));
      if (stop()) throw error;
    }
  }
}
