// The print-readiness checks of the current layout against the paginated book.
import type { LayoutSettings } from "./layout";
import type { PaginatedPage } from "./pagination";
import { checkPrintReadiness, type CheckStatus } from "./printReadiness";

const ICONS: Record<CheckStatus, string> = { pass: "✅", warn: "⚠️", info: "ℹ️" };

export function PrintReadinessList({
  layout,
  pages,
  chapters,
}: {
  layout: LayoutSettings;
  pages: PaginatedPage[];
  pageCount?: number;
  chapters: { id: string; title: string }[];
}) {
  return (
    <ul className="space-y-1.5 text-xs">
      {checkPrintReadiness(layout, pages, chapters).map((check) => (
        <li key={check.label} className="flex gap-1.5">
          <span aria-hidden="true">{ICONS[check.status]}</span>
          <span>
            <span className={check.status === "warn" ? "font-medium text-amber-700" : "text-charcoal"}>
              {check.label}
            </span>
            {check.detail && <span className="text-charcoal/50">{` — ${check.detail}`}</span>}
          </span>
        </li>
      ))}
    </ul>
  );
}
