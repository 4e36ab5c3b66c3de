// The Create panel: pick what to add (book, chapter, scene, character, place), where it goes, and
// its name. The name step stays open so several can be added in a row.
import { ArrowLeft, ChevronRight } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import type { FullCanvasData } from "../../api/records";
import { Image } from "../../shared/Image";
import { bySequence } from "../model/colors";
import { firstCreateStep, type CreateKind, type CreateStep } from "./sidebarRules";

export interface CreatePanelProps {
  data: FullCanvasData;
  onCreateEntity: (kind: CreateKind, name: string, parentId?: string) => void;
  onOpenCharacterModal: () => void;
  onOpenPlaceModal: () => void;
}

const HEADINGS: Record<CreateKind, string> = { books: "New book", chapters: "New chapter", scenes: "New scene" };
const choice = "flex w-full items-center gap-2 rounded px-2 py-2 text-left text-xs text-charcoal hover:bg-cream";

function Back({ onClick }: { onClick: () => void }) {
  return (
    <button
      type="button"
      className="mb-2 flex items-center gap-1 text-[11px] text-warm-gray hover:text-charcoal"
      onClick={onClick}
    >
      <ArrowLeft size={11} /> Back
    </button>
  );
}

function NameStep({ kind, onAdd, onBack }: { kind: CreateKind; onAdd: (name: string) => void; onBack: () => void }) {
  const [name, setName] = useState("");
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), [kind]);
  const submit = () => {
    if (name.trim() === "") return;
    onAdd(name.trim());
    setName("");
    // The Add button is disabled by the emptied field and would drop the focus to the page.
    field.current?.focus();
  };
  return (
    <div>
      <Back onClick={onBack} />
      <p className="mb-2 font-serif text-sm font-semibold text-charcoal">{HEADINGS[kind]}</p>
      <div className="flex gap-1">
        <input
          ref={field}
          type="text"
          placeholder="Name..."
          className="min-w-0 flex-1 rounded border border-blush bg-white px-2 py-1 text-xs outline-none focus:border-warm-gold"
          value={name}
          onChange={(event) => setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") submit();
            if (event.key === "Escape") onBack();
          }}
        />
        <button
          type="button"
          disabled={name.trim() === ""}
          className="rounded bg-midnight-teal px-3 py-1 text-xs font-semibold text-white disabled:opacity-40"
          onClick={submit}
        >
          Add
        </button>
      </div>
    </div>
  );
}

export function CreatePanel({ data, onCreateEntity, onOpenCharacterModal, onOpenPlaceModal }: CreatePanelProps) {
  const [step, setStep] = useState<CreateStep>({ step: "pick-type" });
  const back = () => setStep({ step: "pick-type" });
  const books = bySequence(data.books);
  const chapters = bySequence(data.chapters);

  if (step.step === "inline-create") {
    return (
      <div className="p-3">
        <NameStep kind={step.kind} onAdd={(name) => onCreateEntity(step.kind, name, step.parentId)} onBack={back} />
      </div>
    );
  }
  if (step.step === "pick-book") {
    return (
      <div className="p-3">
        <Back onClick={back} />
        <p className="mb-2 font-serif text-sm font-semibold text-charcoal">Add chapter to…</p>
        {books.map((book) => (
          <button
            key={book.id}
            type="button"
            className={choice}
            onClick={() => setStep({ step: "inline-create", kind: "chapters", parentId: book.id })}
          >
            {book.title}
          </button>
        ))}
      </div>
    );
  }
  if (step.step === "pick-chapter") {
    return (
      <div className="p-3">
        <Back onClick={back} />
        <p className="mb-2 font-serif text-sm font-semibold text-charcoal">Add scene to…</p>
        {books.map((book) => {
          const own = chapters.filter((chapter) => chapter.book_id === book.id);
          if (own.length === 0) return null;
          return (
            <div key={book.id} className="mb-2">
              <p className="px-2 text-[10px] font-semibold uppercase tracking-wider text-soft-gray">{book.title}</p>
              {own.map((chapter) => (
                <button
                  key={chapter.id}
                  type="button"
                  className={choice}
                  onClick={() => setStep({ step: "inline-create", kind: "scenes", parentId: chapter.id })}
                >
                  {chapter.title}
                </button>
              ))}
            </div>
          );
        })}
      </div>
    );
  }
  const arrow = (many: boolean) => (many ? <ChevronRight size={12} className="ml-auto text-soft-gray" /> : null);
  return (
    <div className="p-2">
      <button type="button" className={choice} onClick={() => setStep(firstCreateStep("books", data))}>
        <Image src="/icons/quorvel-icon-books.svg" alt="" width={14} height={14} className="h-3.5 w-3.5" /> Book
      </button>
      {data.books.length > 0 && (
        <button type="button" className={choice} onClick={() => setStep(firstCreateStep("chapters", data))}>
          <Image src="/icons/quorvel-icon-chapters.svg" alt="" width={14} height={14} className="h-3.5 w-3.5" /> Chapter{" "}
          {arrow(data.books.length !== 1)}
        </button>
      )}
      {data.chapters.length > 0 && (
        <button type="button" className={choice} onClick={() => setStep(firstCreateStep("scenes", data))}>
          <Image src="/icons/quorvel-icon-scenes.svg" alt="" width={14} height={14} className="h-3.5 w-3.5" /> Scene{" "}
          {arrow(data.chapters.length !== 1)}
        </button>
      )}
      <div className="my-1 h-px bg-blush" />
      <button type="button" className={choice} onClick={onOpenCharacterModal}>
        <Image src="/icons/quorvel-icon-characters.svg" alt="" width={14} height={14} className="h-3.5 w-3.5" />{" "}
        Character
      </button>
      <button type="button" className={choice} onClick={onOpenPlaceModal}>
        <Image src="/icons/quorvel-icon-places.svg" alt="" width={14} height={14} className="h-3.5 w-3.5" /> Place
      </button>
    </div>
  );
}
