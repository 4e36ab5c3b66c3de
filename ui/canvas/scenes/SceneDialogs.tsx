// The two small dialogs of the scene operations: the offer of a perspective after joining scenes of
// different books, and the choice of where a scene is split.
import type { Scene } from "../../api/records";
import { splitPieces, splitPreview, type PerspectiveOffer } from "./sceneRules";

export function PerspectivePrompt({
  offer,
  onClose,
  onAdd,
}: {
  offer: PerspectiveOffer;
  onClose: () => void;
  onAdd: (offer: PerspectiveOffer) => void;
}) {
  return (
    <div className="fixed inset-0 z-[70] flex items-center justify-center bg-black/40">
      <div role="dialog" aria-modal="true" className="mx-4 w-full max-w-sm rounded-lg bg-white p-5 shadow-2xl">
        <h3 className="font-serif text-lg font-bold text-charcoal">Add Scene Perspective?</h3>
        <p className="mt-2 text-sm text-warm-gray">
          {`“${offer.sceneTitle}” is in a different book. Would you like to add a perspective for it in ${offer.bookTitle}?`}
        </p>
        <div className="mt-5 flex justify-end gap-2">
          <button
            type="button"
            className="rounded-lg border border-gray-200 px-4 py-2 text-sm text-charcoal hover:bg-gray-50"
            onClick={onClose}
          >
            No thanks
          </button>
          <button
            type="button"
            className="rounded-lg bg-midnight-teal px-4 py-2 text-sm font-semibold text-white hover:opacity-90"
            onClick={() => {
              onClose();
              onAdd(offer);
            }}
          >
            Add Perspective
          </button>
        </div>
      </div>
    </div>
  );
}

export function SplitDialog({
  scene,
  onClose,
  onSplit,
}: {
  scene: Scene;
  onClose: () => void;
  onSplit: (paragraphIndex: number) => void;
}) {
  const pieces = splitPieces(scene.content);
  if (pieces.length < 2) return null;
  return (
    <div
      className="fixed inset-0 z-[70] flex items-center justify-center bg-black/40"
      onMouseDown={(event) => event.target === event.currentTarget && onClose()}
    >
      <div
        role="dialog"
        aria-modal="true"
        className="mx-4 flex max-h-[80vh] w-full max-w-lg flex-col rounded-lg bg-white p-5 shadow-2xl"
      >
        <h3 className="font-serif text-lg font-bold text-charcoal">Split Scene</h3>
        <p className="mt-2 text-sm text-warm-gray">
          {`Click between paragraphs to choose the split point. Content above the line stays in “${scene.title}”, content below becomes a new scene.`}
        </p>
        <div className="mt-3 min-h-0 flex-1 overflow-y-auto">
          {pieces.map((piece, index) => (
            <div key={index}>
              <p
                className="whitespace-pre-wrap rounded bg-cream px-3 py-2 text-xs text-charcoal"
                data-split-piece={index}
              >
                {splitPreview(piece)}
              </p>
              {index < pieces.length - 1 && (
                <button
                  type="button"
                  className="my-1 w-full border-t-2 border-dashed border-warm-gold/60 py-1 text-[10px] uppercase tracking-wide text-warm-gold hover:bg-warm-gold/10"
                  onClick={() => onSplit(index + 1)}
                >
                  Split here
                </button>
              )}
            </div>
          ))}
        </div>
        <div className="mt-4 flex justify-end">
          <button
            type="button"
            className="rounded-lg border border-gray-200 px-4 py-2 text-sm text-charcoal hover:bg-gray-50"
            onClick={onClose}
          >
            Cancel
          </button>
        </div>
      </div>
    </div>
  );
}
