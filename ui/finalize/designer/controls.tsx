// The designer's form controls: a collapsible section, labelled number, check box, toggle-button
// row and drop-down. Every control reports a value; the panel turns it into a whole new layout.
import { ChevronDown } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { parseNumberField } from "./fieldValues";

export function Section({
  title,
  open,
  onToggle,
  children,
}: {
  title: string;
  open: boolean;
  onToggle: () => void;
  children: ReactNode;
}) {
  return (
    <section className="border-b border-charcoal/10">
      <button
        type="button"
        aria-expanded={open}
        className="flex w-full items-center justify-between px-4 py-2.5 text-left text-[11px] font-semibold uppercase tracking-wider text-charcoal/70 hover:bg-charcoal/5"
        onClick={onToggle}
      >
        <span>{title}</span>
        <ChevronDown className={`h-3.5 w-3.5 transition-transform ${open ? "rotate-180" : ""}`} aria-hidden="true" />
      </button>
      {open && <div className="space-y-3 px-4 pb-4">{children}</div>}
    </section>
  );
}

export function FieldLabel({ children }: { children: ReactNode }) {
  return <span className="mb-1 block text-xs font-medium text-charcoal/70">{children}</span>;
}

export interface NumberFieldProps {
  label: string;
  value: number;
  onChange: (value: number) => void;
  min: number;
  max: number;
  step: number;
  fallback: number;
  integer?: boolean;
  hint?: string;
}

/** Shows the typed text while typing; stores its parse (or the fallback) at every keystroke. */
export function NumberField({
  label,
  value,
  onChange,
  min,
  max,
  step,
  fallback,
  integer = false,
  hint,
}: NumberFieldProps) {
  const [text, setText] = useState(String(value));
  const [editing, setEditing] = useState(false);
  useEffect(() => {
    if (!editing) setText(String(value));
  }, [value, editing]);
  return (
    <label className="block">
      <FieldLabel>{label}</FieldLabel>
      <input
        type="number"
        aria-label={label}
        className="w-full rounded border border-charcoal/20 px-2 py-1 text-sm"
        min={min}
        max={max}
        step={step}
        value={text}
        onFocus={() => setEditing(true)}
        onBlur={() => setEditing(false)}
        onChange={(event) => {
          setText(event.target.value);
          onChange(parseNumberField(event.target.value, fallback, integer));
        }}
      />
      {hint && <span className="mt-0.5 block text-[10px] text-charcoal/50">{hint}</span>}
    </label>
  );
}

export function CheckField({
  label,
  checked,
  onChange,
  children,
}: {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  children?: ReactNode;
}) {
  return (
    <div className="flex items-center gap-2">
      <label className="flex flex-1 items-center gap-2 text-sm text-charcoal">
        <input type="checkbox" checked={checked} onChange={(event) => onChange(event.target.checked)} />
        <span>{label}</span>
      </label>
      {children}
    </div>
  );
}

export function ButtonRow<T extends string | number | boolean>({
  label,
  options,
  value,
  onChange,
}: {
  label?: string;
  options: readonly { value: T; label: ReactNode; title?: string }[];
  value: T;
  onChange: (value: T) => void;
}) {
  return (
    <div>
      {label && <FieldLabel>{label}</FieldLabel>}
      <div className="flex gap-1" role="group" aria-label={label}>
        {options.map((option) => (
          <button
            key={String(option.value)}
            type="button"
            title={option.title}
            aria-pressed={option.value === value}
            className={`flex-1 rounded border px-2 py-1 text-xs ${option.value === value ? "border-teal-800 bg-teal-800 text-white" : "border-charcoal/20 text-charcoal/70 hover:bg-charcoal/5"}`}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        ))}
      </div>
    </div>
  );
}

export function SelectField({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: string;
  options: readonly { value: string; label: string }[];
  onChange: (value: string) => void;
}) {
  return (
    <label className="block">
      <FieldLabel>{label}</FieldLabel>
      <select
        aria-label={label}
        className="w-full rounded border border-charcoal/20 px-2 py-1 text-sm"
        value={value}
        onChange={(event) => onChange(event.target.value)}
      >
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </label>
  );
}
