// The designer's "More" tab: endnotes and callout boxes (the print-readiness list is its own widget).
import { NumberField, SelectField, FieldLabel } from "./controls";
import { styleSafeLayout } from "../layout";
import type { SectionProps } from "./sectionProps";

export function EndnotesSection({ layout, set }: SectionProps) {
  return (
    <>
      <SelectField
        label="Placement"
        value={layout.endnotePlacement}
        options={[
          { value: "chapter-end", label: "End of each chapter" },
          { value: "book-end", label: "End of book" },
        ]}
        onChange={(v) => set("endnotePlacement", v)}
      />
      <p className="text-[10px] text-charcoal/50">
        Use the footnote button in the scene editor toolbar to insert notes
      </p>
    </>
  );
}

function ColourField({
  label,
  value,
  well,
  onChange,
}: {
  label: string;
  value: string;
  well: string;
  onChange: (value: string) => void;
}) {
  return (
    <div>
      <FieldLabel>{label}</FieldLabel>
      <div className="flex gap-2">
        <input
          type="color"
          aria-label={`${label} colour`}
          value={well}
          onChange={(event) => onChange(event.target.value)}
          className="h-7 w-9"
        />
        <input
          aria-label={label}
          className="flex-1 rounded border border-charcoal/20 px-2 py-1 text-xs"
          value={value}
          onChange={(event) => onChange(event.target.value)}
        />
      </div>
    </div>
  );
}

const HEX_COLOUR = /^#[0-9a-f]{6}$/i;

export function CalloutBoxesSection({ layout, set }: SectionProps) {
  // The fields show what was typed; the sample only what a style may take.
  const sample = styleSafeLayout(layout);
  return (
    <>
      <p className="text-[10px] text-charcoal/50">Style for callout boxes inserted in the scene editor</p>
      <ColourField
        label="Border Color"
        value={layout.calloutBorderColor}
        well={HEX_COLOUR.test(layout.calloutBorderColor) ? layout.calloutBorderColor : "#2d2a26"}
        onChange={(v) => set("calloutBorderColor", v)}
      />
      <ColourField
        label="Background"
        value={layout.calloutBackgroundColor}
        well={
          layout.calloutBackgroundColor === "transparent" || !HEX_COLOUR.test(layout.calloutBackgroundColor)
            ? "#ffffff"
            : layout.calloutBackgroundColor
        }
        onChange={(v) => set("calloutBackgroundColor", v)}
      />
      <div className="grid grid-cols-2 gap-2">
        <NumberField
          label="Border Width (px)"
          value={layout.calloutBorderWidth}
          min={0}
          max={5}
          step={0.5}
          fallback={1}
          onChange={(v) => set("calloutBorderWidth", v)}
        />
        <NumberField
          label="Corner Radius (px)"
          value={layout.calloutBorderRadius}
          min={0}
          max={20}
          step={1}
          fallback={0}
          onChange={(v) => set("calloutBorderRadius", v)}
        />
      </div>
      <div
        data-testid="callout-sample"
        style={{
          border: `${sample.calloutBorderWidth}px solid ${sample.calloutBorderColor}`,
          background: sample.calloutBackgroundColor,
          borderRadius: sample.calloutBorderRadius,
          padding: sample.calloutPadding,
        }}
        className="text-xs text-charcoal/80"
      >
        This is a preview of how callout boxes will look in your book.
      </div>
    </>
  );
}
