// The overlay and panel the character and place dialogs stand in, and the overlay shown while one loads.
import { X } from "lucide-react";
import { useRef, type MouseEvent, type ReactNode } from "react";

const OVERLAY = "fixed inset-0 z-50 flex items-center justify-center bg-black/60";

export const LABEL = "mb-1 block text-xs font-medium uppercase tracking-wider text-warm-gray";
export const FIELD =
  "w-full rounded-lg border border-blush bg-cream px-3 py-2 text-sm text-charcoal placeholder:text-soft-gray focus:border-warm-gold focus:outline-none";
export const SECONDARY_BUTTON = "rounded-lg px-4 py-2 text-sm text-warm-gray hover:bg-cream hover:text-charcoal";
export const PRIMARY_BUTTON =
  "rounded-lg bg-warm-gold px-4 py-2 text-sm font-medium text-white hover:bg-light-gold disabled:cursor-not-allowed disabled:opacity-50";
export const DANGER_BUTTON = "rounded-lg px-3 py-2 text-sm text-red-600 hover:bg-red-50";
export const DANGER_ARMED_BUTTON =
  "rounded-lg bg-red-600 px-3 py-2 text-sm font-medium text-white hover:bg-red-700 disabled:opacity-60";

export interface DialogFrameProps {
  title: string;
  /** Tailwind width limit of the panel. */
  widthClass: string;
  onClose: () => void;
  children: ReactNode;
}

export function DialogFrame({ title, widthClass, onClose, children }: DialogFrameProps) {
  // A press that starts inside the panel (selecting text, say) and ends on the overlay is no request
  // to close: only a click that both starts and ends on the overlay throws the typed fields away.
  const pressedOnOverlay = useRef(false);

  function onMouseDown(event: MouseEvent<HTMLDivElement>) {
    pressedOnOverlay.current = event.target === event.currentTarget;
  }

  function onClick(event: MouseEvent<HTMLDivElement>) {
    const closes = pressedOnOverlay.current && event.target === event.currentTarget;
    pressedOnOverlay.current = false;
    if (closes) onClose();
  }

  return (
    <div data-testid="dialog-overlay" className={OVERLAY} onMouseDown={onMouseDown} onClick={onClick}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className={`flex w-full ${widthClass} mx-4 max-h-[90vh] flex-col rounded-xl border border-blush bg-white shadow-2xl`}
      >
        <div className="flex items-center justify-between border-b border-blush px-5 py-3">
          <h2 className="font-serif text-base font-semibold text-charcoal">{title}</h2>
          <button
            type="button"
            aria-label="Close dialog"
            className="rounded p-1 text-warm-gray hover:bg-cream hover:text-charcoal"
            onClick={onClose}
          >
            <X size={18} />
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}

export interface DialogFooterProps {
  error: string | null;
  /** The record exists, so it can be deleted (a second press confirms). */
  deletable: boolean;
  deleting: boolean;
  deleteArmed: boolean;
  onDeleteClick: () => void;
  onClose: () => void;
  /** The save button is off while saving or while the name is blank. */
  saveDisabled: boolean;
  submitLabel: string;
}

/** The error line, the delete button and Cancel / save under the character and place forms. */
export function DialogFooter(props: DialogFooterProps) {
  const { error, deletable, deleting, deleteArmed, onDeleteClick, onClose, saveDisabled, submitLabel } = props;
  return (
    <div className="border-t border-blush px-5 py-3">
      {error && <p className="mb-2 text-xs text-red-600">{error}</p>}
      <div className="flex items-center gap-2">
        {deletable && (
          <button
            type="button"
            disabled={deleting}
            className={deleteArmed ? DANGER_ARMED_BUTTON : DANGER_BUTTON}
            onClick={onDeleteClick}
          >
            {deleting ? "Deleting..." : deleteArmed ? "Confirm Delete" : "Delete"}
          </button>
        )}
        <span className="flex-1" />
        <button type="button" className={SECONDARY_BUTTON} onClick={onClose}>
          Cancel
        </button>
        <button type="submit" className={PRIMARY_BUTTON} disabled={saveDisabled}>
          {submitLabel}
        </button>
      </div>
    </div>
  );
}

/** Shown while a dialog reads its record: no way out, clicks do nothing. */
export function DialogLoading() {
  return (
    <div data-testid="dialog-loading" className={OVERLAY}>
      <div className="rounded-lg bg-white p-4 shadow-xl">
        <span
          role="status"
          aria-label="Loading"
          className="block h-6 w-6 animate-spin rounded-full border-2 border-warm-gold border-t-transparent"
        />
      </div>
    </div>
  );
}

export interface LoadFailedProps {
  message: string;
  onRetry: () => void;
  onClose: () => void;
}

/**
 * After a failed read the dialog offers no form: saving empty fields would overwrite what is stored.
 * The author can read the record again or leave.
 */
export function LoadFailed({ message, onRetry, onClose }: LoadFailedProps) {
  return (
    <div className="px-5 py-4">
      <p role="alert" className="text-sm text-red-600">
        {message}
      </p>
      <div className="mt-4 flex justify-end gap-2">
        <button type="button" className={SECONDARY_BUTTON} onClick={onClose}>
          Close
        </button>
        <button type="button" className={PRIMARY_BUTTON} onClick={onRetry}>
          Retry
        </button>
      </div>
    </div>
  );
}
