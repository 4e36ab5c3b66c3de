// The monthly goal strip: an invitation to set one, the month's progress as a bar, or the editor.
import { Pencil, Plus } from "lucide-react";
import { useId } from "react";
import type { WritingStats } from "../api/records";
import { monthLabel } from "./calendarDays";
import { goalProgress, hasGoal } from "./goalProgress";
import { useGoalEditor } from "./useGoalEditor";
import { groupedNumber } from "./wordFormat";

export interface MonthlyGoalCardProps {
  monthly: WritingStats["goals"]["monthly"];
  onSave: (wordCount: number) => Promise<void>;
  onClear: () => Promise<void>;
}

export function MonthlyGoalCard({ monthly, onSave, onClear }: MonthlyGoalCardProps) {
  const goal = monthly.word_count;
  const editor = useGoalEditor(goal, onSave, onClear);
  const inputId = useId();
  const label = monthLabel(monthly.month);

  if (editor.editing) {
    return (
      <div className="bg-cream/30 border border-warm-gold/30 rounded-lg px-3 py-2 flex flex-wrap items-center gap-2 text-xs">
        <label htmlFor={inputId} className="text-charcoal">
          {label} goal:
        </label>
        <input
          id={inputId}
          ref={editor.inputRef}
          type="text"
          inputMode="numeric"
          placeholder="50000"
          value={editor.text}
          disabled={editor.busy}
          onChange={(event) => editor.setText(event.target.value)}
          onKeyDown={editor.onKeyDown}
          className="w-32 px-2 py-1 text-sm text-charcoal bg-white border border-blush rounded focus:outline-none focus:border-warm-gold"
        />
        <span className="text-warm-gray">words</span>
        <button
          type="button"
          disabled={editor.busy}
          onClick={() => void editor.save()}
          className="px-3 py-1 rounded bg-midnight-teal hover:bg-deep-teal text-white font-semibold disabled:opacity-50"
        >
          Save
        </button>
        <button type="button" onClick={editor.close} className="text-warm-gray hover:text-charcoal">
          Cancel
        </button>
        {hasGoal(goal) && (
          <button
            type="button"
            disabled={editor.busy}
            onClick={() => void editor.clear()}
            className="ml-auto text-red-500 hover:text-red-600 disabled:opacity-50"
          >
            Clear
          </button>
        )}
      </div>
    );
  }

  if (!hasGoal(goal)) {
    return (
      <div>
        <button
          type="button"
          onClick={editor.open}
          className="flex items-center gap-1 text-xs text-warm-gray hover:text-warm-gold transition-colors"
        >
          <Plus size={12} aria-hidden="true" />
          Set a monthly writing goal
        </button>
      </div>
    );
  }

  const { progress, percent, met } = goalProgress(monthly.month_added, monthly.month_removed, goal);
  const fill = met ? "bg-midnight-teal" : "bg-gradient-to-r from-warm-gold/80 to-warm-gold";
  return (
    <button
      type="button"
      onClick={editor.open}
      className="group w-full text-left bg-cream/30 border border-blush/50 rounded-lg px-3 py-2 hover:border-warm-gold/50 transition-colors"
    >
      <span className="flex flex-wrap items-center justify-between gap-2">
        <span className="flex items-center gap-1 text-xs font-semibold text-charcoal">
          {label} Goal
          <Pencil
            size={10}
            aria-hidden="true"
            className="text-warm-gray opacity-0 group-hover:opacity-100 transition-opacity"
          />
        </span>
        <span className="flex items-center gap-2">
          <span
            data-testid="monthly-goal-progress"
            className={`text-xs tabular-nums ${met ? "text-midnight-teal" : "text-warm-gray"}`}
          >
            {groupedNumber(progress)} / {groupedNumber(goal)} words ({percent}%)
          </span>
          <span className="text-[10px]">
            <span className="text-green-600">+{groupedNumber(monthly.month_added)}</span>
            {monthly.month_removed > 0 && (
              <span className="ml-1 text-red-500">−{groupedNumber(monthly.month_removed)}</span>
            )}
          </span>
        </span>
      </span>
      <span className="mt-2 block h-2 rounded-full bg-cream overflow-hidden">
        <span
          data-testid="monthly-goal-fill"
          className={`block h-full rounded-full ${fill}`}
          style={{ width: `${Math.max(percent, 1)}%`, transition: "width 500ms ease" }}
        />
      </span>
    </button>
  );
}
