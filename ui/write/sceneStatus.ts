// Scene statuses as the Write tab shows and offers them.

export const STATUS_CHOICES = [
  { value: "draft", label: "Draft" },
  { value: "outline", label: "Outline" },
  { value: "revision", label: "Revision" },
  { value: "final", label: "Final" },
] as const;

const DOT_CLASSES: Record<string, string> = {
  "in-progress": "bg-warm-gold",
  revision: "bg-purple-500",
  complete: "bg-green-500",
  final: "bg-green-500",
};

/** The class of the small round dot before a scene's title. */
export function statusDotClass(status: string | null | undefined): string {
  return DOT_CLASSES[status ?? ""] ?? "bg-charcoal/20";
}

export function isCompleted(status: string | null | undefined): boolean {
  return status === "final" || status === "complete";
}

/** The share of completed scenes, 0 to 1. */
export function completedShare(scenes: { status: string }[]): number {
  return scenes.length === 0 ? 0 : scenes.filter((scene) => isCompleted(scene.status)).length / scenes.length;
}
