// Tile picker for a section separator or a chapter ornament: "None", every catalogue drawing, and
// "Custom" with an upload control for the picture while it is chosen.
import { Ban, ImageIcon } from "lucide-react";
import type { ReactNode } from "react";
import { ImageUpload } from "../shared/ImageUpload";
import type { OrnamentPreset } from "./ornaments";

export interface OrnamentPickerProps {
  presets: readonly OrnamentPreset[];
  selected: string;
  onSelect: (id: string) => void;
  showNone?: boolean;
  showCustom?: boolean;
  customImageUrl?: string | null;
  onCustomImageUpload?: (url: string) => void;
  projectId?: string;
}

const TILE =
  "flex min-h-[52px] flex-col items-center justify-center gap-1 rounded-md border px-1 py-1.5 text-charcoal/60 transition-colors";
const MARKED = "border-warm-gold bg-warm-gold/10 ring-1 ring-warm-gold";
const UNMARKED = "border-soft-gray hover:border-warm-gold/50";

function Tile({
  value,
  label,
  selected,
  onSelect,
  children,
}: {
  value: string;
  label: string;
  selected: string;
  onSelect: (id: string) => void;
  children: ReactNode;
}) {
  const marked = value === selected;
  return (
    <button
      type="button"
      title={label}
      aria-pressed={marked}
      onClick={() => onSelect(value)}
      className={`${TILE} ${marked ? MARKED : UNMARKED}`}
    >
      {children}
      <span className="max-w-full truncate text-[9px] leading-tight">{label}</span>
    </button>
  );
}

export function OrnamentPicker({
  presets,
  selected,
  onSelect,
  showNone = true,
  showCustom = true,
  customImageUrl,
  onCustomImageUpload,
  projectId,
}: OrnamentPickerProps) {
  const uploading = showCustom && selected === "custom-image" && onCustomImageUpload && projectId;
  return (
    <div>
      <div className="grid grid-cols-3 gap-1.5">
        {showNone && (
          <Tile value="none" label="None" selected={selected} onSelect={onSelect}>
            <Ban size={16} aria-hidden="true" />
          </Tile>
        )}
        {presets.map((preset) => (
          <Tile key={preset.id} value={preset.id} label={preset.label} selected={selected} onSelect={onSelect}>
            {/* Our own catalogue drawings, never stored text. */}
            <span
              aria-hidden="true"
              className="flex h-5 w-full items-center justify-center [&>svg]:h-full [&>svg]:w-full"
              dangerouslySetInnerHTML={{ __html: preset.svg }}
            />
          </Tile>
        ))}
        {showCustom && (
          <Tile value="custom-image" label="Custom" selected={selected} onSelect={onSelect}>
            <ImageIcon size={16} aria-hidden="true" />
          </Tile>
        )}
      </div>
      {uploading && (
        <div className="mt-2">
          <ImageUpload
            projectId={projectId}
            currentUrl={customImageUrl ?? null}
            onUploaded={onCustomImageUpload}
            shape="rounded"
            size={48}
          />
        </div>
      )}
    </div>
  );
}
