// Polls a summary job until it ends, at most ten attempts, one loop at a time per hook.
import { useCallback, useEffect, useRef } from "react";
import type { PollOptions, SummaryStatus } from "../api/unavailable";

export const SUMMARY_POLL_ATTEMPTS = 10;
export const SUMMARY_RETRY_DELAY_MS = 2000;

export type SummaryPoll = (options: PollOptions) => Promise<SummaryStatus>;

interface Token {
  cancelled: boolean;
}

function wait(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function pollUntilDone(token: Token, poll: SummaryPoll, onResult: (summary: string) => void, onDone: () => void) {
  let lastStatus: string | undefined;
  for (let attempt = 1; attempt <= SUMMARY_POLL_ATTEMPTS; attempt += 1) {
    let answer: SummaryStatus;
    try {
      answer = await poll(lastStatus === undefined ? { timeout: 30 } : { timeout: 30, lastStatus });
    } catch {
      if (token.cancelled) return;
      if (attempt < SUMMARY_POLL_ATTEMPTS) await wait(SUMMARY_RETRY_DELAY_MS);
      if (token.cancelled) return;
      continue;
    }
    if (token.cancelled) return;
    lastStatus = answer?._status_hash;
    if (answer?.status === "Completed") {
      onDone();
      const summary = answer.result?.ai_summary;
      if (typeof summary === "string" && summary !== "") onResult(summary);
      return;
    }
    if (answer?.status === "Failed") {
      onDone();
      return;
    }
  }
  if (!token.cancelled) onDone();
}

export function useSummaryJob() {
  const running = useRef<Token | null>(null);

  const stopPolling = useCallback(() => {
    if (running.current) running.current.cancelled = true;
    running.current = null;
  }, []);

  const startPolling = useCallback(
    (poll: SummaryPoll, onResult: (summary: string) => void, onDone: () => void) => {
      stopPolling();
      const token: Token = { cancelled: false };
      running.current = token;
      void pollUntilDone(token, poll, onResult, onDone);
    },
    [stopPolling],
  );

  useEffect(() => stopPolling, [stopPolling]);

  return { startPolling, stopPolling };
}
