// The layout designer: every member of the book's layout in four tabs of collapsible sections. It
// holds no layout of its own; each control hands a whole new layout to `onChange`.
import { BookOpen, FileText, Palette, SlidersHorizontal } from "lucide-react";
import { useState, type ReactNode } from "react";
import type { ExportData } from "../api/records";
import { ChapterDecoratorsDialog } from "./designer/ChapterDecoratorsDialog";
import { ChapterFormattingSection, PageNumbersSection, SeparatorsSection } from "./designer/DesignSections";
import { withMember } from "./designer/fieldValues";
import { BackMatterSection, ChapterOverridesSection, FrontMatterSection } from "./designer/MatterSections";
import { MATTER_TEXTS } from "./designer/matterTexts";
import { CalloutBoxesSection, EndnotesSection } from "./designer/MoreSections";
import { MarginsSection, PageSizeSection, PresetsSection, TypographySection } from "./designer/PageSections";
import { Section } from "./designer/controls";
import type { SectionProps } from "./designer/sectionProps";
import type { LayoutSettings } from "./layout";
import { MatterTextDialog } from "./MatterTextDialog";
import type { PaginatedPage } from "./pagination";
import { PrintReadinessList } from "./PrintReadinessList";

export interface FinalizeSettingsProps {
  layout: LayoutSettings;
  onChange: (layout: LayoutSettings) => void;
  books: { id: string; title: string; description?: string | null }[];
  selectedBook: string;
  onSelectBook: (bookId: string) => void;
  projectId: string;
  bookContent: ExportData | null;
  onBookContentChange: (content: ExportData) => void;
  pages: PaginatedPage[];
  chapters: { id: string; title: string }[];
}

type TabKey = "content" | "page" | "design" | "advanced";

const TABS: readonly { key: TabKey; label: string; icon: ReactNode }[] = [
  { key: "content", label: "Content", icon: <FileText className="h-3.5 w-3.5" /> },
  { key: "page", label: "Page", icon: <BookOpen className="h-3.5 w-3.5" /> },
  { key: "design", label: "Design", icon: <Palette className="h-3.5 w-3.5" /> },
  { key: "advanced", label: "More", icon: <SlidersHorizontal className="h-3.5 w-3.5" /> },
];

const SECTION_KEYS = [
  "frontMatter",
  "backMatter",
  "chapterOverrides",
  "presets",
  "pageSize",
  "margins",
  "typography",
  "chapterFormatting",
  "pageNumbers",
  "separators",
  "endnotes",
  "calloutBoxes",
  "printReadiness",
] as const;
type SectionKey = (typeof SECTION_KEYS)[number];

export function FinalizeSettings({
  layout,
  onChange,
  books,
  selectedBook,
  onSelectBook,
  projectId,
  bookContent,
  onBookContentChange,
  pages,
  chapters,
}: FinalizeSettingsProps) {
  const [tab, setTab] = useState<TabKey>("page");
  const [open, setOpen] = useState<Set<SectionKey>>(() => new Set(SECTION_KEYS));
  const [matterText, setMatterText] = useState<string | null>(null);
  const [decoratorsOpen, setDecoratorsOpen] = useState(false);

  const props: SectionProps = {
    layout,
    set: (member, value) => onChange(withMember(layout, member, value)),
    change: onChange,
  };
  const section = (key: SectionKey, title: string, body: ReactNode) => (
    <Section
      key={key}
      title={title}
      open={open.has(key)}
      onToggle={() =>
        setOpen((shown) => {
          const next = new Set(shown);
          if (next.has(key)) next.delete(key);
          else next.add(key);
          return next;
        })
      }
    >
      {body}
    </Section>
  );
  const openText = (member: string) => setMatterText(member);
  const dialog = matterText ? MATTER_TEXTS[matterText] : undefined;

  return (
    <div className="flex h-full flex-col" data-testid="finalize-settings">
      <div className="flex items-center gap-2 border-b border-charcoal/10 px-4 py-2">
        <label htmlFor="finalize-book" className="text-xs font-medium text-charcoal/70">
          Book
        </label>
        <select
          id="finalize-book"
          className="min-w-0 flex-1 rounded border border-charcoal/20 px-2 py-1 text-sm"
          value={selectedBook}
          onChange={(event) => onSelectBook(event.target.value)}
        >
          {books.map((book) => (
            <option key={book.id} value={book.id}>
              {book.title}
            </option>
          ))}
        </select>
      </div>
      <div className="grid grid-cols-4 border-b border-charcoal/10" role="tablist">
        {TABS.map((entry) => (
          <button
            key={entry.key}
            type="button"
            role="tab"
            aria-selected={tab === entry.key}
            className={`flex items-center justify-center gap-1 py-2 text-xs ${tab === entry.key ? "border-b-2 border-teal-800 font-medium text-teal-800" : "text-charcoal/60 hover:bg-charcoal/5"}`}
            onClick={() => setTab(entry.key)}
          >
            {entry.icon}
            {entry.label}
          </button>
        ))}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        {tab === "content" && (
          <>
            {section(
              "frontMatter",
              "Front Matter",
              <FrontMatterSection {...props} openText={openText} projectId={projectId} />,
            )}
            {section("backMatter", "Back Matter", <BackMatterSection {...props} openText={openText} />)}
            {chapters.length > 0 &&
              section(
                "chapterOverrides",
                "Chapter Overrides",
                <ChapterOverridesSection {...props} chapters={chapters} />,
              )}
          </>
        )}
        {tab === "page" && (
          <>
            {section("presets", "Layout Presets", <PresetsSection {...props} />)}
            {section("pageSize", "Page Size", <PageSizeSection {...props} />)}
            {section("margins", "Margins", <MarginsSection {...props} />)}
            {section("typography", "Typography", <TypographySection {...props} />)}
          </>
        )}
        {tab === "design" && (
          <>
            {section(
              "chapterFormatting",
              "Chapter Formatting",
              <ChapterFormattingSection
                {...props}
                projectId={projectId}
                hasChapters={(bookContent?.chapters.length ?? 0) > 0}
                onManageImages={() => setDecoratorsOpen(true)}
              />,
            )}
            {section("pageNumbers", "Page Numbers & Headers", <PageNumbersSection {...props} />)}
            {section("separators", "Section Separators", <SeparatorsSection {...props} projectId={projectId} />)}
          </>
        )}
        {tab === "advanced" && (
          <>
            {section("endnotes", "Endnotes", <EndnotesSection {...props} />)}
            {section("calloutBoxes", "Callout Boxes", <CalloutBoxesSection {...props} />)}
            {pages.length > 0 &&
              section(
                "printReadiness",
                "Print Readiness",
                <PrintReadinessList layout={layout} pages={pages} pageCount={pages.length} chapters={chapters} />,
              )}
          </>
        )}
      </div>
      <MatterTextDialog
        open={dialog !== undefined}
        onClose={() => setMatterText(null)}
        title={dialog?.title ?? ""}
        subtitle={dialog?.subtitle}
        value={dialog ? String(layout[dialog.member] ?? "") : ""}
        placeholder={dialog?.placeholder}
        onChange={(html) => {
          if (dialog) onChange(withMember(layout, dialog.member, html));
        }}
      />
      <ChapterDecoratorsDialog
        open={decoratorsOpen}
        onClose={() => setDecoratorsOpen(false)}
        projectId={projectId}
        bookContent={bookContent}
        onBookContentChange={onBookContentChange}
        layout={layout}
        onChange={onChange}
      />
    </div>
  );
}
