// A collapsible section of the Write-tab sidebar: a header button, and its body while open.
import { ChevronDown } from "lucide-react";
import type { ReactNode } from "react";
import { Image } from "../shared/Image";

export interface SidebarSectionProps {
  name: string;
  icon: ReactNode;
  count?: number;
  open: boolean;
  onToggle: () => void;
  children: ReactNode;
}

export function SectionIcon({ file }: { file: string }) {
  return <Image src={`/icons/${file}`} alt="" className="h-4 w-4" />;
}

export function SidebarSection({ name, icon, count, open, onToggle, children }: SidebarSectionProps) {
  return (
    <section className="border-b border-blush/60">
      <button
        type="button"
        onClick={onToggle}
        aria-expanded={open}
        className="flex w-full items-center gap-2 px-4 py-2.5 text-left hover:bg-cream/60"
      >
        <span className="flex h-4 w-4 items-center justify-center text-warm-gray">{icon}</span>
        <span className="flex-1 text-xs font-semibold uppercase tracking-wider text-charcoal/70 [font-variant:small-caps]">
          {name}
        </span>
        {count !== undefined && <span className="text-[10px] text-warm-gray">{count}</span>}
        <ChevronDown className={`h-3.5 w-3.5 text-warm-gray transition-transform ${open ? "rotate-180" : ""}`} />
      </button>
      {open && <div className="px-4 pb-3">{children}</div>}
    </section>
  );
}
