// The designer's "Design" tab: chapter headings, page numbers and running heads, scene separators.
import { OrnamentPicker } from "../OrnamentPicker";
import { CHAPTER_ORNAMENTS, SECTION_SEPARATORS } from "../ornaments";
import { ButtonRow, CheckField, FieldLabel, NumberField, SelectField } from "./controls";
import { FontPicker } from "./FontPicker";
import type { SectionProps } from "./sectionProps";

const pickFont = (set: SectionProps["set"], member: string) => (font: string) => {
  set(member, font);
};

export function ChapterFormattingSection({
  layout,
  set,
  projectId,
  hasChapters,
  onManageImages,
}: SectionProps & { projectId: string; hasChapters: boolean; onManageImages: () => void }) {
  const ornament = layout.chapterHeaderOrnament;
  return (
    <>
      <ButtonRow
        label="Layout"
        value={layout.chapterHeaderOwnPage}
        options={[
          { value: true, label: "Own Page" },
          { value: false, label: "Inline" },
        ]}
        onChange={(v) => set("chapterHeaderOwnPage", v)}
      />
      {layout.chapterHeaderOwnPage && (
        <SelectField
          label="Start on"
          value={layout.chapterStart}
          options={[
            { value: "right", label: "Right page (recto)" },
            { value: "any", label: "Any page" },
          ]}
          onChange={(v) => set("chapterStart", v)}
        />
      )}
      <CheckField
        label="Show “Chapter” label above title"
        checked={layout.showChapterLabel}
        onChange={(v) => set("showChapterLabel", v)}
      />
      <CheckField
        label="Show decorative line under title"
        checked={layout.showChapterTitleLine}
        onChange={(v) => set("showChapterTitleLine", v)}
      />
      <div>
        <FieldLabel>Title Font</FieldLabel>
        <FontPicker
          label="Title Font"
          value={layout.chapterHeaderFontFamily}
          onChange={pickFont(set, "chapterHeaderFontFamily")}
        />
      </div>
      <div className="flex items-end gap-2">
        <div className="flex-1">
          <NumberField
            label="Size (pt)"
            integer
            value={layout.chapterHeaderFontSize}
            min={10}
            max={36}
            step={1}
            fallback={18}
            onChange={(v) => set("chapterHeaderFontSize", v)}
          />
        </div>
        {(
          [
            ["B", "Bold", "chapterHeaderBold", "font-bold"],
            ["U", "Underline", "chapterHeaderUnderline", "underline"],
            ["S", "Strikethrough", "chapterHeaderStrikethrough", "line-through"],
          ] as const
        ).map(([face, title, member, look]) => (
          <button
            key={member}
            type="button"
            title={title}
            aria-pressed={layout[member]}
            className={`h-8 w-8 rounded border text-sm ${look} ${layout[member] ? "border-teal-800 bg-teal-800 text-white" : "border-charcoal/20 text-charcoal/70"}`}
            onClick={() => set(member, !layout[member])}
          >
            {face}
          </button>
        ))}
      </div>
      <div>
        <FieldLabel>Spacing</FieldLabel>
        <div className="grid grid-cols-2 gap-2">
          <NumberField
            label="Top (in)"
            value={layout.chapterHeaderSpaceTop}
            min={0}
            max={5}
            step={0.25}
            fallback={0}
            onChange={(v) => set("chapterHeaderSpaceTop", v)}
          />
          <NumberField
            label="Bottom (in)"
            value={layout.chapterHeaderSpaceBottom}
            min={0}
            max={3}
            step={0.25}
            fallback={0}
            onChange={(v) => set("chapterHeaderSpaceBottom", v)}
          />
          <NumberField
            label="Left (in)"
            value={layout.chapterHeaderMarginLeft}
            min={0}
            max={2}
            step={0.125}
            fallback={0}
            onChange={(v) => set("chapterHeaderMarginLeft", v)}
          />
          <NumberField
            label="Right (in)"
            value={layout.chapterHeaderMarginRight}
            min={0}
            max={2}
            step={0.125}
            fallback={0}
            onChange={(v) => set("chapterHeaderMarginRight", v)}
          />
        </div>
      </div>
      <div>
        <FieldLabel>Header Ornament</FieldLabel>
        <OrnamentPicker
          presets={CHAPTER_ORNAMENTS}
          selected={ornament}
          onSelect={(id) => set("chapterHeaderOrnament", id)}
          customImageUrl={layout.chapterHeaderOrnamentImageUrl}
          onCustomImageUpload={(url) => set("chapterHeaderOrnamentImageUrl", url)}
          projectId={projectId}
        />
      </div>
      {ornament !== "none" && (
        <>
          <SelectField
            label="Ornament Position"
            value={layout.chapterHeaderImagePosition}
            options={[
              { value: "above-title", label: "Above title" },
              { value: "below-title", label: "Below title" },
              { value: "background", label: "Background" },
            ]}
            onChange={(v) => set("chapterHeaderImagePosition", v)}
          />
          <ButtonRow
            label="Ornament Alignment"
            value={layout.chapterHeaderOrnamentAlign}
            options={[
              { value: "left", label: "Left" },
              { value: "center", label: "Center" },
              { value: "right", label: "Right" },
            ]}
            onChange={(v) => set("chapterHeaderOrnamentAlign", v)}
          />
          <NumberField
            label="Ornament Max Height (in)"
            value={layout.chapterHeaderImageMaxHeight}
            min={0.5}
            max={5}
            step={0.25}
            fallback={2}
            onChange={(v) => set("chapterHeaderImageMaxHeight", v)}
          />
        </>
      )}
      {ornament === "custom-image" && hasChapters && (
        <button
          type="button"
          className="w-full rounded border border-charcoal/20 px-2 py-1.5 text-xs hover:bg-charcoal/5"
          onClick={onManageImages}
        >
          Manage Chapter Images
        </button>
      )}
    </>
  );
}

export function PageNumbersSection({ layout, set }: SectionProps) {
  return (
    <>
      <CheckField
        label="Show page numbers"
        checked={layout.showPageNumbers}
        onChange={(v) => set("showPageNumbers", v)}
      />
      {layout.showPageNumbers && (
        <>
          <SelectField
            label="Position"
            value={layout.pageNumberPosition}
            options={[
              { value: "bottom-center", label: "Bottom center" },
              { value: "bottom-outer", label: "Bottom outer" },
              { value: "top-outer", label: "Top outer" },
            ]}
            onChange={(v) => set("pageNumberPosition", v)}
          />
          <div>
            <FieldLabel>Font</FieldLabel>
            <FontPicker
              label="Page number font"
              value={layout.pageNumberFontFamily || layout.fontFamily}
              onChange={pickFont(set, "pageNumberFontFamily")}
            />
          </div>
          <NumberField
            label="Size (pt)"
            value={layout.pageNumberFontSize}
            min={6}
            max={18}
            step={0.5}
            fallback={9}
            onChange={(v) => set("pageNumberFontSize", v)}
          />
        </>
      )}
      <CheckField
        label="Show running headers"
        checked={layout.showRunningHeaders}
        onChange={(v) => set("showRunningHeaders", v)}
      />
      <p className="text-[10px] text-charcoal/50">Chapter title on content pages</p>
      {layout.showRunningHeaders && (
        <>
          <div>
            <FieldLabel>Font</FieldLabel>
            <FontPicker
              label="Running header font"
              value={layout.runningHeaderFontFamily || layout.fontFamily}
              onChange={pickFont(set, "runningHeaderFontFamily")}
            />
          </div>
          <NumberField
            label="Size (pt)"
            value={layout.runningHeaderFontSize}
            min={6}
            max={18}
            step={0.5}
            fallback={8}
            onChange={(v) => set("runningHeaderFontSize", v)}
          />
        </>
      )}
    </>
  );
}

export function SeparatorsSection({ layout, set, projectId }: SectionProps & { projectId: string }) {
  return (
    <>
      <CheckField
        label="Each scene starts on a new page"
        checked={layout.sceneStartsNewPage}
        onChange={(v) => set("sceneStartsNewPage", v)}
      />
      <div>
        <FieldLabel>Separator Style</FieldLabel>
        <OrnamentPicker
          presets={SECTION_SEPARATORS}
          selected={layout.sectionSeparator}
          onSelect={(id) => set("sectionSeparator", id)}
          customImageUrl={layout.sectionSeparatorImageUrl}
          onCustomImageUpload={(url) => set("sectionSeparatorImageUrl", url)}
          projectId={projectId}
        />
      </div>
      {layout.sectionSeparator !== "none" && (
        <div className="grid grid-cols-2 gap-2">
          <NumberField
            label="Height (in)"
            value={layout.sectionSeparatorHeight}
            min={0.1}
            max={1}
            step={0.1}
            fallback={0.3}
            onChange={(v) => set("sectionSeparatorHeight", v)}
          />
          <NumberField
            label="Spacing Above & Below (in)"
            value={layout.sectionSeparatorSpacing}
            min={0}
            max={0.5}
            step={0.05}
            fallback={0.2}
            onChange={(v) => set("sectionSeparatorSpacing", v)}
          />
        </div>
      )}
    </>
  );
}
