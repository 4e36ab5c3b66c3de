// Today's words against the daily goal: a ring that fills clockwise from the top, green once reached.
import { formatCount } from "./textCounts";

const RADIUS = 11;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

export interface DailyGoalRingProps {
  todayAdded: number;
  goal: number;
}

export function DailyGoalRing({ todayAdded, goal }: DailyGoalRingProps) {
  const share = goal > 0 ? Math.min(1, Math.max(0, todayAdded) / goal) : 0;
  const reached = todayAdded >= goal;
  return (
    <div className="flex items-center gap-2" data-testid="daily-goal-ring">
      <svg width="26" height="26" viewBox="0 0 26 26" className="-rotate-90" aria-hidden="true">
        <circle cx="13" cy="13" r={RADIUS} fill="none" strokeWidth="2.5" className="stroke-canvas-border" />
        <circle
          cx="13"
          cy="13"
          r={RADIUS}
          fill="none"
          strokeWidth="2.5"
          strokeLinecap="round"
          strokeDasharray={CIRCUMFERENCE}
          strokeDashoffset={CIRCUMFERENCE * (1 - share)}
          className={reached ? "stroke-green-500" : "stroke-warm-gold"}
          data-share={share}
        />
      </svg>
      <span className="text-xs text-warm-gray">
        {formatCount(todayAdded)} / {formatCount(goal)} today
      </span>
    </div>
  );
}
