// The print order of the front or back matter, changed by dragging rows; enabled rows also choose
// their output.
import { useRef, useState } from "react";
import type { OutputFlag } from "./layout";
import { matterLabel, OUTPUT_FLAG_OPTIONS, outputFlagOf } from "./matterLabels";

/** The order after dropping the row at `from` on the row at `to`: out of the list, in at the target's index. */
export function moveMatterItem(order: readonly string[], from: number, to: number): string[] {
  const moved = [...order];
  if (from === to || from < 0 || from >= order.length || to < 0 || to >= order.length) return moved;
  const [item] = moved.splice(from, 1);
  moved.splice(to, 0, item);
  return moved;
}

export interface MatterOrderListProps {
  order: readonly string[];
  onChange: (order: string[]) => void;
  enabledItems: ReadonlySet<string>;
  outputFlags: Record<string, unknown>;
  onOutputFlagChange: (id: string, flag: OutputFlag) => void;
}

export function MatterOrderList({
  order,
  onChange,
  enabledItems,
  outputFlags,
  onOutputFlagChange,
}: MatterOrderListProps) {
  const dragged = useRef<number | null>(null);
  const [fading, setFading] = useState<number | null>(null);
  const [target, setTarget] = useState<number | null>(null);

  const finish = () => {
    dragged.current = null;
    setFading(null);
    setTarget(null);
  };

  return (
    <ul className="space-y-1" aria-label="Page order">
      {order.map((id, index) => {
        const enabled = enabledItems.has(id);
        return (
          <li
            key={`${id}-${index}`}
            draggable
            data-testid={`matter-row-${id}`}
            className={`flex h-7 cursor-move items-center gap-2 rounded border px-2 text-xs ${enabled ? "text-charcoal" : "text-charcoal/40"} ${target === index ? "border-teal-700 ring-1 ring-teal-700" : "border-charcoal/10"}`}
            style={{ opacity: fading === index ? 0.4 : undefined }}
            onDragStart={(event) => {
              if ((event.target as HTMLElement).tagName === "SELECT") {
                event.preventDefault();
                return;
              }
              dragged.current = index;
              event.dataTransfer.effectAllowed = "move";
              event.dataTransfer.setData("text/plain", String(index));
              requestAnimationFrame(() => setFading(index));
            }}
            onDragOver={(event) => {
              event.preventDefault();
              event.dataTransfer.dropEffect = "move";
              if (dragged.current !== null && dragged.current !== index) setTarget(index);
            }}
            onDrop={(event) => {
              event.preventDefault();
              const from = dragged.current;
              finish();
              if (from !== null && from !== index) onChange(moveMatterItem(order, from, index));
            }}
            onDragEnd={finish}
          >
            <span aria-hidden="true" className="text-charcoal/30">
              ⋮⋮
            </span>
            <span className="flex-1 truncate">
              {matterLabel(id)}
              {!enabled && <span className="ml-1 text-charcoal/40">(disabled)</span>}
            </span>
            {enabled && (
              <select
                aria-label={`Output of ${matterLabel(id)}`}
                className="rounded border border-charcoal/15 bg-white px-1 text-[10px]"
                value={outputFlagOf(outputFlags, id)}
                onMouseDown={(event) => event.stopPropagation()}
                onChange={(event) => onOutputFlagChange(id, event.target.value as OutputFlag)}
              >
                {OUTPUT_FLAG_OPTIONS.map((option) => (
                  <option key={option.value} value={option.value}>
                    {option.label}
                  </option>
                ))}
              </select>
            )}
          </li>
        );
      })}
    </ul>
  );
}
