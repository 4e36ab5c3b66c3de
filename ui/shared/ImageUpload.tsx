// Picture picker: checks a picked or dropped file, stores it under the uploads folder and reports the
// stored address. It shows `currentUrl` only; the owner decides when the new picture replaces it.
import { Camera, ImageIcon } from "lucide-react";
import { useRef, useState, type ChangeEvent, type DragEvent } from "react";
import { uploadFile } from "../api/upload";
import { Image } from "./Image";

export const ACCEPTED_IMAGE_TYPES = "image/jpeg,image/png,image/webp,image/gif,image/svg+xml";
export const MAX_IMAGE_BYTES = 5 * 1024 * 1024;

export interface ImageUploadProps {
  projectId: string;
  currentUrl?: string | null;
  onUploaded: (url: string) => void;
  shape?: string;
  size?: number;
}

/** Why a file cannot be taken, or null when it may be uploaded. */
export function imageFileProblem(file: File): string | null {
  if (!file.type.startsWith("image/")) return "Please select an image file";
  if (file.size > MAX_IMAGE_BYTES) return "Image must be under 5 MB";
  return null;
}

export function ImageUpload({ projectId, currentUrl, onUploaded, shape = "circle", size = 96 }: ImageUploadProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [dragging, setDragging] = useState(false);

  async function take(file: File | undefined) {
    if (!file) return;
    const problem = imageFileProblem(file);
    if (problem) {
      setError(problem);
      return;
    }
    setError("");
    setBusy(true);
    try {
      const result = await uploadFile(projectId, file);
      onUploaded(result.url);
    } catch {
      setError("Upload failed. Please try again.");
    } finally {
      setBusy(false);
    }
  }

  function onChosen(event: ChangeEvent<HTMLInputElement>) {
    const file = event.target.files?.[0];
    // Clearing the chooser lets the same file be picked again after a failure.
    event.target.value = "";
    void take(file);
  }

  function onDragOver(event: DragEvent<HTMLButtonElement>) {
    event.preventDefault();
    setDragging(true);
  }

  function onDrop(event: DragEvent<HTMLButtonElement>) {
    event.preventDefault();
    setDragging(false);
    void take(event.dataTransfer.files?.[0]);
  }

  const corners = shape === "circle" ? "rounded-full" : "rounded-xl";
  const border = dragging ? "border-warm-gold bg-warm-gold/10" : "border-blush hover:border-warm-gold/60";
  const state = busy ? "opacity-60 cursor-wait" : "";

  return (
    <div className="flex flex-col items-center">
      <button
        type="button"
        disabled={busy}
        aria-label="Upload image"
        style={{ width: size, height: size }}
        className={`group relative overflow-hidden border-2 border-dashed flex items-center justify-center transition-colors ${corners} ${border} ${state}`}
        onClick={() => chooser.current?.click()}
        onDragOver={onDragOver}
        onDragLeave={() => setDragging(false)}
        onDrop={onDrop}
      >
        <Image
          src={currentUrl}
          alt="Upload preview"
          className="w-full h-full object-cover"
          fallback={<Camera className="text-soft-gray/50" size={Math.round(size / 3)} />}
        />
        <span className="absolute inset-0 bg-black/40 opacity-0 group-hover:opacity-100 transition-opacity flex items-center justify-center">
          <ImageIcon className="text-white" size={20} />
        </span>
        {busy && (
          <span className="absolute inset-0 bg-white/70 flex items-center justify-center">
            <span
              role="status"
              className="w-5 h-5 border-2 border-warm-gold border-t-transparent rounded-full animate-spin"
            />
          </span>
        )}
      </button>
      <input ref={chooser} type="file" accept={ACCEPTED_IMAGE_TYPES} className="hidden" onChange={onChosen} />
      {error && <p className="mt-1 text-[10px] text-red-500 text-center">{error}</p>}
    </div>
  );
}
