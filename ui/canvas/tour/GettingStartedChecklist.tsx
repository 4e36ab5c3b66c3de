// The getting-started checklist in the canvas's bottom-right corner: seven first steps ticked off
// from the project's data, a celebration once all are done, and a dismissal that lasts on this
// machine. Collapsing and the celebration last only while the view is mounted.
import { useMemo, useState } from "react";
import { Check, ChevronDown, ChevronUp, Circle, CircleCheck, X } from "lucide-react";
import type { FullCanvasData } from "../../api/records";
import { readStoredText, storeText } from "../../shared/normalize";
import { CHECKLIST_ITEMS, doneItems, progressPercent } from "./checklistItems";

export const CHECKLIST_DISMISSED_KEY = "quorvel:getting-started-dismissed";

export function GettingStartedChecklist({ data }: { data: FullCanvasData }) {
  const [dismissed, setDismissed] = useState(() => readStoredText(CHECKLIST_DISMISSED_KEY) === "true");
  const [collapsed, setCollapsed] = useState(false);
  const done = useMemo(() => new Set(doneItems(data)), [data]);
  const total = CHECKLIST_ITEMS.length;
  const count = done.size;
  // Once every item is done the celebration stays, even if the data changes again.
  const [celebrating, setCelebrating] = useState(false);
  if (!celebrating && count === total) setCelebrating(true);

  const dismiss = () => {
    setDismissed(true);
    storeText(CHECKLIST_DISMISSED_KEY, "true");
  };

  if (dismissed) return null;

  if (celebrating) {
    return (
      <div
        className="fixed bottom-6 right-6 z-40 w-80 rounded-xl border border-blush bg-white p-6 text-center shadow-xl"
        data-getting-started=""
      >
        <div className="mb-2 text-4xl" aria-hidden="true">
          🎉
        </div>
        <h3 className="mb-1 font-serif text-lg text-charcoal">You're off to a great start!</h3>
        <p className="mb-4 text-sm text-warm-gray">You've completed all the getting started steps. Happy writing!</p>
        <button
          type="button"
          onClick={dismiss}
          className="rounded-lg bg-warm-gold px-4 py-2 text-sm font-medium text-white hover:bg-light-gold"
        >
          Dismiss
        </button>
      </div>
    );
  }

  if (collapsed) {
    return (
      <button
        type="button"
        onClick={() => setCollapsed(false)}
        className="fixed bottom-6 right-6 z-40 flex items-center gap-2 rounded-full border border-blush bg-white px-4 py-2 text-sm text-charcoal shadow-lg"
        data-getting-started=""
      >
        <ChevronUp size={14} aria-hidden="true" />
        <span className="font-medium">
          {count}/{total}
        </span>
        <span>Getting Started</span>
      </button>
    );
  }

  return (
    <section
      aria-label="Getting Started"
      className="fixed bottom-6 right-6 z-40 w-80 rounded-xl border border-blush bg-white shadow-xl"
      data-getting-started=""
    >
      <header className="flex items-center gap-2 px-4 pb-2 pt-3">
        <CircleCheck size={16} className="text-warm-gold" aria-hidden="true" />
        <h3 className="flex-1 text-sm font-medium text-charcoal">Getting Started</h3>
        <span className="text-xs text-warm-gray">
          {count}/{total}
        </span>
        <button
          type="button"
          aria-label="Collapse"
          title="Collapse"
          onClick={() => setCollapsed(true)}
          className="rounded p-1 text-warm-gray hover:bg-cream"
        >
          <ChevronDown size={14} aria-hidden="true" />
        </button>
        <button
          type="button"
          aria-label="Dismiss"
          title="Dismiss"
          onClick={dismiss}
          className="rounded p-1 text-warm-gray hover:bg-cream"
        >
          <X size={14} aria-hidden="true" />
        </button>
      </header>
      <div className="mx-4 h-1 overflow-hidden rounded-full bg-cream">
        <div
          role="progressbar"
          aria-valuenow={progressPercent(count)}
          aria-valuemin={0}
          aria-valuemax={100}
          className="h-full bg-warm-gold transition-all"
          style={{ width: `${progressPercent(count)}%` }}
        />
      </div>
      <ul className="space-y-2 px-4 py-3">
        {CHECKLIST_ITEMS.map((item) => {
          const isDone = done.has(item.id);
          return (
            <li
              key={item.id}
              data-item={item.id}
              data-done={isDone ? "true" : "false"}
              className="flex items-center gap-2 text-sm"
            >
              {isDone ? (
                <Check size={16} className="text-warm-gold" aria-hidden="true" />
              ) : (
                <Circle size={16} className="text-soft-gray" aria-hidden="true" />
              )}
              <span className={isDone ? "text-soft-gray line-through" : "text-charcoal"}>{item.label}</span>
              {item.bonus && !isDone && (
                <span className="rounded bg-cream px-1.5 text-[10px] uppercase text-warm-gray">bonus</span>
              )}
            </li>
          );
        })}
      </ul>
      <p className="border-t border-blush px-4 py-2 text-xs text-warm-gray">
        Use the toolbar on the left to get started.
      </p>
    </section>
  );
}
