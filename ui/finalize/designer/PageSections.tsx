// The designer's "Page" tab: presets and themes, trim size, margins and typography.
import {
  findTrimSize,
  LAYOUT_PRESETS,
  PAPER_COLORS,
  RETAILER_LABELS,
  TRIM_SIZE_CATEGORIES,
  TRIM_SIZES,
} from "../layout";
import { ButtonRow, CheckField, FieldLabel, NumberField } from "./controls";
import { CustomThemes } from "./CustomThemes";
import { applyPreset, applyTheme } from "./fieldValues";
import { FontPicker } from "./FontPicker";
import type { SectionProps } from "./sectionProps";

const RETAILER_DOT = { kdp: "bg-orange-400", ingram: "bg-blue-500" } as const;

export function PresetsSection({ layout, change }: SectionProps) {
  return (
    <>
      <div>
        <FieldLabel>Built-in Presets</FieldLabel>
        <div className="grid grid-cols-2 gap-1.5">
          {LAYOUT_PRESETS.map((preset) => (
            <button
              key={preset.id}
              type="button"
              className="rounded border border-charcoal/15 p-2 text-left hover:border-teal-700"
              onClick={() => {
                change(applyPreset(layout, preset.settings));
              }}
            >
              <span className="block text-xs font-medium text-charcoal">{preset.label}</span>
              <span className="block text-[10px] text-charcoal/50">{preset.description}</span>
            </button>
          ))}
        </div>
      </div>
      <div>
        <FieldLabel>Your Saved Themes</FieldLabel>
        <CustomThemes layout={layout} onApply={(settings) => change(applyTheme(layout, settings))} />
      </div>
    </>
  );
}

export function PageSizeSection({ layout, set, change }: SectionProps) {
  const current = findTrimSize(layout.pageWidth, layout.pageHeight);
  return (
    <>
      <div className="flex gap-3 text-[10px] text-charcoal/60">
        <span className="flex items-center gap-1">
          <span className={`h-1.5 w-1.5 rounded-full ${RETAILER_DOT.kdp}`} /> KDP
        </span>
        <span className="flex items-center gap-1">
          <span className={`h-1.5 w-1.5 rounded-full ${RETAILER_DOT.ingram}`} /> IngramSpark
        </span>
      </div>
      {TRIM_SIZE_CATEGORIES.map((category) => (
        <div key={category.id}>
          <FieldLabel>{category.label}</FieldLabel>
          <div className="grid grid-cols-2 gap-1">
            {TRIM_SIZES.filter((size) => size.category === category.id).map((size) => {
              const marked = size === current;
              return (
                <button
                  key={size.label}
                  type="button"
                  aria-pressed={marked}
                  title={size.retailers.map((retailer) => RETAILER_LABELS[retailer]).join(" + ")}
                  className={`flex items-center justify-between rounded border px-2 py-1 text-[11px] ${marked ? "border-teal-800 bg-teal-800 text-white" : "border-charcoal/15 text-charcoal/80 hover:bg-charcoal/5"}`}
                  onClick={() => change({ ...layout, pageWidth: size.w, pageHeight: size.h })}
                >
                  <span>{size.label}</span>
                  {!marked && (
                    <span className="flex gap-0.5">
                      {size.retailers.map((retailer) => (
                        <span key={retailer} className={`h-1.5 w-1.5 rounded-full ${RETAILER_DOT[retailer]}`} />
                      ))}
                    </span>
                  )}
                </button>
              );
            })}
          </div>
        </div>
      ))}
      <div className="grid grid-cols-2 gap-2">
        <NumberField
          label="Width (in)"
          value={layout.pageWidth}
          min={3}
          max={12}
          step={0.25}
          fallback={6}
          onChange={(v) => set("pageWidth", v)}
        />
        <NumberField
          label="Height (in)"
          value={layout.pageHeight}
          min={4}
          max={14}
          step={0.25}
          fallback={9}
          onChange={(v) => set("pageHeight", v)}
        />
      </div>
    </>
  );
}

export function MarginsSection({ layout, set }: SectionProps) {
  const margins = [
    ["Top", "marginTop", 0.75],
    ["Bottom", "marginBottom", 0.75],
    ["Inner", "marginInner", 0.875],
    ["Outer", "marginOuter", 0.625],
  ] as const;
  return (
    <>
      <div className="grid grid-cols-2 gap-2">
        {margins.map(([label, member, fallback]) => (
          <NumberField
            key={member}
            label={label}
            value={layout[member]}
            min={0.25}
            max={2}
            step={0.125}
            fallback={fallback}
            onChange={(v) => set(member, v)}
          />
        ))}
      </div>
      <NumberField
        label="Binding Gutter"
        hint="Extra space for binding on the inner edge"
        value={layout.bindingGutter}
        min={0}
        max={0.5}
        step={0.0625}
        fallback={0}
        onChange={(v) => set("bindingGutter", v)}
      />
    </>
  );
}

export function TypographySection({ layout, set }: SectionProps) {
  return (
    <>
      <div>
        <FieldLabel>Font Family</FieldLabel>
        <FontPicker label="Font Family" value={layout.fontFamily} onChange={(font) => set("fontFamily", font)} />
      </div>
      <div className="grid grid-cols-2 gap-2">
        <NumberField
          label="Size (pt)"
          integer
          value={layout.fontSize}
          min={8}
          max={16}
          step={1}
          fallback={11}
          onChange={(v) => set("fontSize", v)}
        />
        <NumberField
          label="Line Height"
          value={layout.lineHeight}
          min={1}
          max={2.5}
          step={0.1}
          fallback={1.5}
          onChange={(v) => set("lineHeight", v)}
        />
      </div>
      <ButtonRow
        label="Text Alignment"
        value={layout.textAlign}
        options={[
          { value: "justify", label: "Justified" },
          { value: "left", label: "Left (Ragged Right)" },
        ]}
        onChange={(v) => set("textAlign", v)}
      />
      <ButtonRow
        label="Paper Color"
        value={layout.paperColor}
        options={(Object.keys(PAPER_COLORS) as (keyof typeof PAPER_COLORS)[]).map((colour) => ({
          value: colour,
          label: (
            <span className="flex items-center justify-center gap-1">
              <span
                className="h-3 w-3 rounded-full border border-charcoal/20"
                style={{ background: PAPER_COLORS[colour] }}
              />
              {colour[0].toUpperCase() + colour.slice(1)}
            </span>
          ),
        }))}
        onChange={(v) => set("paperColor", v)}
      />
      <div>
        <FieldLabel>First Paragraph</FieldLabel>
        <div className="space-y-2">
          <CheckField label="Drop cap" checked={layout.showDropCap} onChange={(v) => set("showDropCap", v)} />
          {layout.showDropCap && (
            <ButtonRow
              label="Lines"
              value={layout.dropCapLines}
              options={[2, 3].map((n) => ({ value: n, label: `${n} lines` }))}
              onChange={(v) => set("dropCapLines", v)}
            />
          )}
          <CheckField
            label="First line small caps"
            checked={layout.firstLineSmallCaps}
            onChange={(v) => set("firstLineSmallCaps", v)}
          />
        </div>
      </div>
    </>
  );
}
