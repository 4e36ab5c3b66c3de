// The designer's "Content" tab: front matter with the cover, back matter, per-chapter overrides.
import { X } from "lucide-react";
import { useRef, useState, type ChangeEvent } from "react";
import { uploadFile } from "../../api/upload";
import { Image } from "../../shared/Image";
import type { ChapterOverride } from "../layout";
import { MatterOrderList } from "../MatterOrderList";
import { CheckField, FieldLabel } from "./controls";
import { BACK_MATTER_SWITCHES, enabledMatter, FRONT_MATTER_SWITCHES, MATTER_TEXTS } from "./matterTexts";
import { MatterTextButton } from "./MatterTextButton";
import { OutputFlagToggle } from "./OutputFlagToggle";
import type { SectionProps } from "./sectionProps";

const MAX_COVER_BYTES = 5 * 1024 * 1024;

type MatterProps = SectionProps & { openText: (member: string) => void };

function MatterItem({
  layout,
  set,
  openText,
  id,
  member,
  label,
  text,
}: MatterProps & { id: string; member: string; label: string; text?: string }) {
  const on = layout[member] === true;
  const entry = text ? MATTER_TEXTS[text] : undefined;
  return (
    <div className="space-y-1.5">
      <CheckField label={label} checked={on} onChange={(value) => set(member, value)}>
        {on && (
          <OutputFlagToggle
            item={id}
            flags={layout.matterOutputFlags}
            onChange={(flags) => set("matterOutputFlags", flags)}
          />
        )}
      </CheckField>
      {on && entry && (
        <div className="pl-5">
          <MatterTextButton
            text={String(layout[entry.member] ?? "")}
            editLabel={entry.editLabel}
            addLabel={entry.addLabel}
            onClick={() => openText(entry.member)}
          />
        </div>
      )}
    </div>
  );
}

function CoverControls({ layout, change, projectId }: SectionProps & { projectId: string }) {
  const chooser = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const latest = useRef(layout);
  latest.current = layout;

  async function onPicked(event: ChangeEvent<HTMLInputElement>) {
    const file = event.target.files?.[0];
    event.target.value = "";
    if (!file) return;
    if (!file.type.startsWith("image/")) return setError("Please select an image file");
    if (file.size > MAX_COVER_BYTES) return setError("Image must be under 5 MB");
    setError("");
    setBusy(true);
    try {
      const { url } = await uploadFile(projectId, file);
      change({ ...latest.current, coverImageUrl: url, showCover: true });
    } catch {
      setError("Upload failed. Please try again.");
    } finally {
      setBusy(false);
    }
  }

  return (
    <div className="space-y-2 pl-5">
      {layout.coverImageUrl ? (
        <div className="relative inline-block">
          <Image src={layout.coverImageUrl} alt="Cover preview" className="max-h-40 rounded shadow" />
          <button
            type="button"
            title="Remove cover"
            className="absolute -right-2 -top-2 rounded-full bg-white p-0.5 shadow"
            onClick={() => change({ ...layout, coverImageUrl: "" })}
          >
            <X className="h-3 w-3" />
          </button>
        </div>
      ) : null}
      <button
        type="button"
        disabled={busy}
        className="flex items-center gap-2 rounded border border-charcoal/20 px-2 py-1 text-xs disabled:opacity-50"
        onClick={() => chooser.current?.click()}
      >
        {busy && (
          <span
            role="status"
            className="h-3 w-3 animate-spin rounded-full border-2 border-charcoal/30 border-t-transparent"
          />
        )}
        Upload
      </button>
      <input
        ref={chooser}
        type="file"
        data-testid="cover-chooser"
        accept="image/jpeg,image/png,image/webp"
        className="hidden"
        onChange={(event) => void onPicked(event)}
      />
      {error && <p className="text-[11px] text-red-600">{error}</p>}
    </div>
  );
}

/** The drag-to-reorder list of one side's matter pages. */
function PageOrder({
  layout,
  set,
  member,
  switches,
}: MatterProps & { member: "frontMatterOrder" | "backMatterOrder"; switches: typeof FRONT_MATTER_SWITCHES }) {
  return (
    <div>
      <FieldLabel>Page Order (drag to reorder)</FieldLabel>
      <MatterOrderList
        order={layout[member]}
        onChange={(order) => set(member, order)}
        enabledItems={enabledMatter(layout, switches)}
        outputFlags={layout.matterOutputFlags}
        onOutputFlagChange={(id, flag) => set("matterOutputFlags", { ...layout.matterOutputFlags, [id]: flag })}
      />
    </div>
  );
}

export function FrontMatterSection(props: MatterProps & { projectId: string }) {
  const { layout, set } = props;
  const item = (id: string, member: string, label: string, text?: string) => (
    <MatterItem {...props} id={id} member={member} label={label} text={text} />
  );
  return (
    <>
      <label className="block">
        <FieldLabel>Author Name</FieldLabel>
        <input
          className="w-full rounded border border-charcoal/20 px-2 py-1 text-sm"
          placeholder="Your name as it appears on the title page"
          value={layout.authorName}
          onChange={(event) => set("authorName", event.target.value)}
        />
      </label>
      {item("cover", "showCover", "Cover page")}
      {layout.showCover && <CoverControls {...props} />}
      {item("half-title", "showHalfTitle", "Half-title page")}
      {item("title-page", "showTitlePage", "Title page")}
      {item("copyright", "showCopyrightPage", "Copyright page", "copyrightText")}
      {item("toc", "showTableOfContents", "Table of contents")}
      {item("dedication", "showDedicationPage", "Dedication page", "dedicationText")}
      {item("epigraph", "showEpigraphPage", "Epigraph", "epigraphText")}
      {layout.showEpigraphPage && (
        <div className="pl-5">
          <input
            className="w-full rounded border border-charcoal/20 px-2 py-1 text-xs"
            placeholder="— Attribution (e.g. author name)"
            value={layout.epigraphAttribution}
            onChange={(event) => set("epigraphAttribution", event.target.value)}
          />
        </div>
      )}
      {item("foreword", "showForewordPage", "Foreword", "forewordText")}
      {item("preface", "showPrefacePage", "Preface", "prefaceText")}
      {item("introduction", "showIntroductionPage", "Introduction", "introductionText")}
      <PageOrder {...props} member="frontMatterOrder" switches={FRONT_MATTER_SWITCHES} />
    </>
  );
}

export function BackMatterSection(props: MatterProps) {
  const item = (id: string, member: string, label: string, text: string) => (
    <MatterItem {...props} id={id} member={member} label={label} text={text} />
  );
  return (
    <>
      {item("afterword", "showAfterwordPage", "Afterword", "afterwordText")}
      {item("acknowledgments", "showAcknowledgmentsPage", "Acknowledgments", "acknowledgmentsText")}
      {item("glossary", "showGlossaryPage", "Glossary", "glossaryText")}
      {item("about-author", "showAboutAuthor", "About the Author", "aboutAuthorText")}
      {item("also-by", "showAlsoBy", "Also By This Author", "alsoByText")}
      <PageOrder {...props} member="backMatterOrder" switches={BACK_MATTER_SWITCHES} />
    </>
  );
}

const OVERRIDES: readonly [keyof ChapterOverride, string][] = [
  ["hidePageNumbers", "Hide page numbers"],
  ["hideRunningHeaders", "Hide running headers"],
  ["hideChapterHeading", "Hide chapter heading"],
  ["excludeFromTOC", "Exclude from TOC"],
];

export function ChapterOverridesSection({
  layout,
  set,
  chapters,
}: SectionProps & { chapters: { id: string; title: string }[] }) {
  const [openChapter, setOpenChapter] = useState<string | null>(null);
  const overrideOf = (id: string): ChapterOverride =>
    Object.hasOwn(layout.chapterOverrides, id) ? layout.chapterOverrides[id] : {};
  return (
    <>
      <p className="text-[11px] text-charcoal/50">Per-chapter formatting overrides</p>
      {chapters.map((chapter) => {
        const override = overrideOf(chapter.id);
        const marked = OVERRIDES.some(([key]) => override[key]);
        return (
          <div key={chapter.id} className="rounded border border-charcoal/10">
            <button
              type="button"
              aria-expanded={openChapter === chapter.id}
              className="flex w-full items-center justify-between px-2 py-1 text-left text-xs"
              onClick={() => setOpenChapter(openChapter === chapter.id ? null : chapter.id)}
            >
              <span className="truncate">{chapter.title}</span>
              {marked && <span className="h-1.5 w-1.5 rounded-full bg-teal-700" aria-label="Has overrides" />}
            </button>
            {openChapter === chapter.id && (
              <div className="space-y-1 px-2 pb-2">
                {OVERRIDES.map(([key, label]) => (
                  <CheckField
                    key={key}
                    label={label}
                    checked={override[key] === true}
                    onChange={(value) =>
                      set("chapterOverrides", {
                        ...layout.chapterOverrides,
                        [chapter.id]: { ...override, [key]: value },
                      })
                    }
                  />
                ))}
              </div>
            )}
          </div>
        );
      })}
    </>
  );
}
