// The daily goal: an invitation to set one, today's progress as a ring, or the goal's editor.
import { Pencil } from "lucide-react";
import { useId } from "react";
import { groupedNumber } from "./wordFormat";
import { goalProgress, hasGoal } from "./goalProgress";
import { useGoalEditor } from "./useGoalEditor";

export interface DailyGoalCardProps {
  goal: number | null;
  todayAdded: number;
  todayRemoved: number;
  onSave: (wordCount: number) => Promise<void>;
  onClear: () => Promise<void>;
}

const RING_RADIUS = 16;
const RING_CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;

export function DailyGoalCard({ goal, todayAdded, todayRemoved, onSave, onClear }: DailyGoalCardProps) {
  const editor = useGoalEditor(goal, onSave, onClear);
  const inputId = useId();

  if (editor.editing) {
    return (
      <div className="bg-white border border-warm-gold/50 rounded-lg px-3 py-2">
        <label htmlFor={inputId} className="block text-[10px] text-warm-gray">
          Words per day
        </label>
        <div className="mt-1 flex gap-1">
          <input
            id={inputId}
            ref={editor.inputRef}
            type="text"
            inputMode="numeric"
            placeholder="1000"
            value={editor.text}
            disabled={editor.busy}
            onChange={(event) => editor.setText(event.target.value)}
            onKeyDown={editor.onKeyDown}
            className="w-full min-w-0 px-2 py-1 text-sm text-charcoal border border-blush rounded focus:outline-none focus:border-warm-gold"
          />
          <button
            type="button"
            aria-label="Save daily goal"
            disabled={editor.busy}
            onClick={() => void editor.save()}
            className="w-7 h-7 shrink-0 rounded bg-midnight-teal hover:bg-deep-teal text-white text-sm disabled:opacity-50"
          >
            ✓
          </button>
        </div>
        <div className="mt-1 flex justify-between text-[10px]">
          <button type="button" onClick={editor.close} className="text-warm-gray hover:text-charcoal">
            Cancel
          </button>
          {hasGoal(goal) && (
            <button
              type="button"
              disabled={editor.busy}
              onClick={() => void editor.clear()}
              className="text-red-500 hover:text-red-600 disabled:opacity-50"
            >
              Clear goal
            </button>
          )}
        </div>
      </div>
    );
  }

  if (!hasGoal(goal)) {
    return (
      <button
        type="button"
        onClick={editor.open}
        className="group border border-dashed border-blush bg-cream/30 rounded-lg px-4 py-3 flex items-center gap-3 text-left hover:border-warm-gold/60 transition-colors"
      >
        <span
          aria-hidden="true"
          className="text-[20px] leading-none opacity-40 group-hover:opacity-70 transition-opacity"
        >
          🎯
        </span>
        <span>
          <span className="block text-sm font-semibold text-charcoal">Set daily goal</span>
          <span className="block text-[10px] text-warm-gray">Words per day</span>
        </span>
      </button>
    );
  }

  const { progress, percent, met } = goalProgress(todayAdded, todayRemoved, goal);
  return (
    <button
      type="button"
      onClick={editor.open}
      className="group bg-white border border-blush/50 rounded-lg px-3 py-2 flex items-center gap-3 text-left hover:border-warm-gold/60 transition-colors"
    >
      <span className="relative w-10 h-10 shrink-0">
        <svg width="40" height="40" viewBox="0 0 40 40" className="-rotate-90" aria-hidden="true">
          <circle cx="20" cy="20" r={RING_RADIUS} fill="none" stroke="#F5F0E8" strokeWidth="3" />
          <circle
            data-testid="daily-goal-ring"
            cx="20"
            cy="20"
            r={RING_RADIUS}
            fill="none"
            stroke={met ? "#2B4C5E" : "#C17F3E"}
            strokeWidth="3"
            strokeLinecap="round"
            strokeDasharray={`${(percent / 100) * RING_CIRCUMFERENCE} ${RING_CIRCUMFERENCE}`}
            style={{ transition: "stroke-dasharray 500ms ease" }}
          />
        </svg>
        <span className="absolute inset-0 flex items-center justify-center text-[10px] font-bold text-midnight-teal">
          {met ? "✓" : `${percent}%`}
        </span>
      </span>
      <span className="min-w-0">
        <span className="block text-sm" data-testid="daily-goal-progress">
          <span className="font-bold text-midnight-teal">{groupedNumber(progress)}</span>
          <span className="font-normal text-warm-gray"> / {groupedNumber(goal)}</span>
        </span>
        <span className="flex items-center gap-1 text-[10px]" data-testid="daily-goal-today">
          <span className="text-green-600">+{groupedNumber(todayAdded)}</span>
          {todayRemoved > 0 && <span className="text-red-500">−{groupedNumber(todayRemoved)}</span>}
          <Pencil
            size={10}
            aria-hidden="true"
            className="text-warm-gray opacity-0 group-hover:opacity-100 transition-opacity"
          />
        </span>
      </span>
    </button>
  );
}
