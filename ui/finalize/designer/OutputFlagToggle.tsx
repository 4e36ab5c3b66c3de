// A matter item's output badge: both outputs, print only or e-book only, cycled by clicking.
import type { OutputFlag } from "../layout";
import { outputFlagOf } from "../matterLabels";

const NEXT: Record<OutputFlag, OutputFlag> = { all: "print-only", "print-only": "ebook-only", "ebook-only": "all" };
const BADGE: Record<OutputFlag, string> = { all: "Both", "print-only": "Print", "ebook-only": "eBook" };
const TOOLTIP: Record<OutputFlag, string> = {
  all: "Print & eBook",
  "print-only": "Print only",
  "ebook-only": "eBook only",
};

export function OutputFlagToggle({
  item,
  flags,
  onChange,
}: {
  item: string;
  flags: Record<string, unknown>;
  onChange: (flags: Record<string, string>) => void;
}) {
  const flag = outputFlagOf(flags, item);
  return (
    <button
      type="button"
      title={`Output: ${TOOLTIP[flag]} — click to cycle`}
      className="rounded-full border border-charcoal/20 px-1.5 py-0 text-[10px] text-charcoal/70 hover:bg-charcoal/5"
      onClick={() => onChange({ ...(flags as Record<string, string>), [item]: NEXT[flag] })}
    >
      {BADGE[flag]}
    </button>
  );
}
