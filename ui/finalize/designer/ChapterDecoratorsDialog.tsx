// Pictures over chapter headings: the layout's default picture and one per chapter, the latter
// stored on the chapter itself.
import { X } from "lucide-react";
import { useRef } from "react";
import { updateChapter } from "../../api/manuscript";
import type { ExportData } from "../../api/records";
import { ImageUpload } from "../../shared/ImageUpload";
import type { LayoutSettings } from "../layout";

export interface ChapterDecoratorsDialogProps {
  open: boolean;
  onClose: () => void;
  projectId: string;
  bookContent: ExportData | null;
  onBookContentChange: (content: ExportData) => void;
  layout: LayoutSettings;
  onChange: (layout: LayoutSettings) => void;
}

/** The book content with one chapter's picture replaced. */
export function withChapterImage(content: ExportData, chapterId: string, imageUrl: string | null): ExportData {
  return {
    ...content,
    chapters: content.chapters.map((chapter) =>
      chapter.id === chapterId ? { ...chapter, image_url: imageUrl } : chapter,
    ),
  };
}

export function ChapterDecoratorsDialog({
  open,
  onClose,
  projectId,
  bookContent,
  onBookContentChange,
  layout,
  onChange,
}: ChapterDecoratorsDialogProps) {
  // The newest content: a failed update puts back one picture without undoing later ones.
  const latest = useRef(bookContent);
  latest.current = bookContent;
  if (!open) return null;

  async function setChapterImage(chapterId: string, imageUrl: string) {
    if (!bookContent) return;
    const previous = bookContent.chapters.find((chapter) => chapter.id === chapterId)?.image_url ?? null;
    const changed = withChapterImage(bookContent, chapterId, imageUrl);
    latest.current = changed;
    onBookContentChange(changed);
    try {
      await updateChapter(chapterId, { image_url: imageUrl || null });
    } catch (failure) {
      console.error("Failed to update chapter image:", failure);
      // The preview must not show a picture the chapter does not have.
      if (latest.current) onBookContentChange(withChapterImage(latest.current, chapterId, previous));
    }
  }

  const fallback = layout.chapterHeaderOrnamentImageUrl;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center p-4">
      <div className="absolute inset-0 bg-black/40" data-testid="decorators-backdrop" onClick={onClose} />
      <div
        role="dialog"
        aria-label="Chapter Decorators"
        className="relative flex max-h-[85vh] w-full max-w-lg flex-col rounded-xl bg-white shadow-2xl"
      >
        <div className="flex items-center justify-between border-b border-charcoal/10 px-5 py-3">
          <h2 className="text-base font-semibold text-charcoal">Chapter Decorators</h2>
          <button type="button" title="Close" onClick={onClose}>
            <X className="h-4 w-4" />
          </button>
        </div>
        <div className="min-h-0 flex-1 space-y-5 overflow-y-auto px-5 py-4">
          <div>
            <h3 className="text-sm font-medium text-charcoal">Default Ornament Image</h3>
            <p className="mb-2 text-xs text-charcoal/50">Used for chapters without a specific image assigned</p>
            <div className="flex items-center gap-3">
              <ImageUpload
                projectId={projectId}
                currentUrl={fallback}
                onUploaded={(url) => onChange({ ...layout, chapterHeaderOrnamentImageUrl: url })}
                shape="rounded"
                size={48}
              />
              <span className="flex-1 text-xs text-charcoal/60">
                {fallback ? "Default image set" : "No default image"}
              </span>
              {fallback && (
                <button
                  type="button"
                  className="text-xs text-charcoal/60 hover:text-red-600"
                  onClick={() => onChange({ ...layout, chapterHeaderOrnamentImageUrl: null })}
                >
                  Clear
                </button>
              )}
            </div>
          </div>
          <div>
            <h3 className="mb-2 text-sm font-medium text-charcoal">Per-Chapter Images</h3>
            <ul className="space-y-2">
              {(bookContent?.chapters ?? []).map((chapter) => (
                <li key={chapter.id} className="flex items-center gap-3">
                  <ImageUpload
                    projectId={projectId}
                    currentUrl={chapter.image_url}
                    onUploaded={(url) => void setChapterImage(chapter.id, url)}
                    shape="rounded"
                    size={48}
                  />
                  <div className="min-w-0 flex-1">
                    <div className="truncate text-sm text-charcoal">{chapter.title}</div>
                    <div className="text-xs text-charcoal/50">
                      {chapter.image_url ? "Custom image set" : "Using default"}
                    </div>
                  </div>
                  {chapter.image_url && (
                    <button
                      type="button"
                      className="text-xs text-charcoal/60 hover:text-red-600"
                      onClick={() => void setChapterImage(chapter.id, "")}
                    >
                      Clear
                    </button>
                  )}
                </li>
              ))}
            </ul>
          </div>
        </div>
        <div className="flex justify-end border-t border-charcoal/10 px-5 py-3">
          <button type="button" className="rounded-md bg-charcoal px-4 py-1.5 text-sm text-white" onClick={onClose}>
            Done
          </button>
        </div>
      </div>
    </div>
  );
}
