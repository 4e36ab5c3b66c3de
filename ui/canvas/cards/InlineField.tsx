// A one-line field that replaces a card's text while it is edited: Enter or leaving commits once,
// Escape ends without a change.
import { useEffect, useRef, useState } from "react";

export interface InlineFieldProps {
  value: string;
  placeholder?: string;
  className?: string;
  style?: React.CSSProperties;
  label: string;
  onCommit: (text: string) => void;
  onDone: () => void;
}

export function InlineField({ value, placeholder, className, style, label, onCommit, onDone }: InlineFieldProps) {
  const [draft, setDraft] = useState(value);
  const ref = useRef<HTMLInputElement>(null);
  const closed = useRef(false);
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);
  const finish = (commit: boolean) => {
    if (closed.current) return;
    closed.current = true;
    if (commit) onCommit(draft);
    onDone();
  };
  return (
    <input
      ref={ref}
      aria-label={label}
      className={`nodrag nopan nowheel min-w-0 rounded bg-white/90 px-1 text-charcoal outline-none ${className ?? ""}`}
      style={style}
      placeholder={placeholder}
      value={draft}
      onChange={(event) => setDraft(event.target.value)}
      onBlur={() => finish(true)}
      onDoubleClick={(event) => event.stopPropagation()}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === "Enter") finish(true);
        else if (event.key === "Escape") finish(false);
      }}
    />
  );
}
