// A list of commands run with at most `limit` in flight, each through the retry rule, answers in
// list order. After the first final failure no further item is taken and no retry starts; the map
// fails once the calls already on their way have ended, so nothing is created after it reports.
import { withRetry } from "./withRetry";

export async function mapWithLimit<T, R>(
  items: readonly T[],
  limit: number,
  call: (item: T, index: number) => Promise<R>,
): Promise<R[]> {
  const answers = new Array<R>(items.length);
  let next = 0;
  let failure: { error: unknown } | null = null;
  const failed = () => failure !== null;
  const worker = async () => {
    while (!failure && next < items.length) {
      const index = next++;
      try {
        answers[index] = await withRetry(() => call(items[index], index), failed);
      } catch (error) {
        failure ??= { error };
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(Math.max(1, limit), items.length) }, worker));
  if (failure) throw (failure as { error: unknown }).error;
  return answers;
}
