// Writing statistics and word goals belong to the whole workspace: no project id is sent.
import { call } from "./commandMap";

export function fetchWritingStats() {
  return call("get_writing_stats", {});
}

export function upsertDailyGoal(wordCount: number): Promise<null> {
  return call("upsert_daily_goal", { wordCount });
}

export function deleteDailyGoal(): Promise<null> {
  return call("delete_daily_goal", {});
}

export function upsertMonthlyGoal(wordCount: number, goalMonth: string): Promise<null> {
  return call("upsert_monthly_goal", { wordCount, goalMonth });
}

export function deleteMonthlyGoal(goalMonth: string): Promise<null> {
  return call("delete_monthly_goal", { goalMonth });
}
