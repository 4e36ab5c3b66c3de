// The left column of the Write tab: scene picker, chapter line with the daily goal, and the open
// scene's properties, summary, notes, revisions, characters and places.
import { Clock, Pencil, SlidersHorizontal } from "lucide-react";
import { useEffect, useState } from "react";
import type { RevisionDetail } from "../api/records";
import { createManualRevision, restoreRevision } from "../api/revisions";
import { fetchWritingStats } from "../api/stats";
import { ChapterLine } from "./ChapterLine";
import { NotesSection } from "./NotesSection";
import { PropertiesSection } from "./PropertiesSection";
import { RevisionsPanel } from "./RevisionsPanel";
import { flushAllPendingSaves } from "../api/pageSaves";
import type { SceneDetails } from "./SceneHost";
import { SceneCharacters, ScenePlaces } from "./SceneLinks";
import { ScenePicker, StatusDot, type ManuscriptData } from "./ScenePicker";
import { SectionIcon, SidebarSection } from "./SidebarSection";
import { SummarySection } from "./SummarySection";
import type { RestoreRequest } from "./WritingView";

export interface WriteSidebarProps {
  data: ManuscriptData;
  selectedSceneId: string | null;
  onSelectScene: (sceneId: string) => void;
  sceneDetails: SceneDetails | null;
  projectId: string;
  visible: boolean;
  /** The writing view's session figure, once the view has opened; the bottom bar shows the same one. */
  sessionWords: number | null;
  onRestoreRevision: (restored: Omit<RestoreRequest, "id">) => void;
}

type Section = "properties" | "summary" | "notes" | "revisions" | "characters" | "places";

interface DailyGoal {
  word_count: number | null;
  today_added: number;
}

export function WriteSidebar({
  data,
  selectedSceneId,
  onSelectScene,
  sceneDetails,
  projectId,
  visible,
  sessionWords,
  onRestoreRevision,
}: WriteSidebarProps) {
  const [openSection, setOpenSection] = useState<Section | null>(null);
  const [refreshKey, setRefreshKey] = useState(0);
  const [dailyGoal, setDailyGoal] = useState<DailyGoal | null>(null);

  useEffect(() => {
    let current = true;
    fetchWritingStats().then(
      (stats) => {
        if (current) setDailyGoal(stats.goals.daily);
      },
      () => {
        if (current) setDailyGoal(null);
      },
    );
    return () => {
      current = false;
    };
  }, [projectId]);

  const toggle = (section: Section) => setOpenSection((open) => (open === section ? null : section));
  const scene = sceneDetails?.scene ?? null;
  const perspectiveId = sceneDetails?.perspectiveId ?? null;

  const createSnapshot = async (name: string | null) => {
    if (!scene) return;
    try {
      // The snapshot is of what the author sees, so unsaved words go first.
      await flushAllPendingSaves();
      await createManualRevision(scene.id, name, perspectiveId);
      setRefreshKey((key) => key + 1);
    } catch (failure) {
      console.warn("Failed to create snapshot:", failure);
    }
  };

  const restore = async (revision: RevisionDetail) => {
    if (!scene) return;
    try {
      // Unsaved words reach the store first, so the restore point keeps them.
      await flushAllPendingSaves();
      const result = await restoreRevision(scene.id, revision.id);
      // The scene's data takes the stored result first: the picker, the heading and the chapter line read it.
      sceneDetails?.takeRestored(result.scene, revision.perspective_id);
      onRestoreRevision({
        sceneId: scene.id,
        perspectiveId: revision.perspective_id,
        title: result.scene.title,
        content: result.scene.content ?? "",
      });
      setRefreshKey((key) => key + 1);
    } catch (failure) {
      console.warn("Failed to restore revision:", failure);
    }
  };

  const chapterTitle = scene ? (data.chapters.find((chapter) => chapter.id === scene.chapter_id)?.title ?? "") : "";
  const summary =
    perspectiveId && sceneDetails?.activePerspective ? sceneDetails.activePerspective.ai_summary : scene?.ai_summary;

  return (
    <aside
      aria-hidden={!visible}
      className={`flex shrink-0 flex-col overflow-hidden border-r border-blush bg-warm-white transition-all duration-300 ${
        visible ? "w-[280px] opacity-100" : "w-0 opacity-0"
      }`}
    >
      <div className="flex w-[280px] min-h-0 flex-1 flex-col overflow-y-auto">
        <div className="space-y-3 border-b border-blush/60 p-4">
          <ScenePicker data={data} selectedSceneId={selectedSceneId} onSelectScene={onSelectScene} />
          {sceneDetails && scene && sceneDetails.chapterScenes.length > 0 && (
            <ChapterLine
              chapterTitle={chapterTitle}
              sceneId={scene.id}
              chapterScenes={sceneDetails.chapterScenes}
              sessionWords={sessionWords}
              dailyGoal={dailyGoal}
            />
          )}
        </div>
        {!selectedSceneId && !sceneDetails && (
          <p className="p-4 text-xs text-warm-gray">Select a scene to view details</p>
        )}
        {sceneDetails && scene && (
          <div>
            <h3 className="flex items-center gap-2 px-4 pb-1 pt-3 font-serif text-base text-charcoal">
              <StatusDot status={scene.status} />
              <span className="truncate">{scene.title}</span>
            </h3>
            <SidebarSection
              name="Properties"
              icon={<SlidersHorizontal className="h-4 w-4" />}
              open={openSection === "properties"}
              onToggle={() => toggle("properties")}
            >
              <PropertiesSection
                key={scene.id}
                scene={scene}
                patchScene={sceneDetails.patchScene}
                allCharacters={sceneDetails.allCharacters}
                onRefetch={sceneDetails.onRefetch}
              />
            </SidebarSection>
            <SidebarSection
              name="Summary"
              icon={<SectionIcon file="quorvel-icon-summary.svg" />}
              open={openSection === "summary"}
              onToggle={() => toggle("summary")}
            >
              <SummarySection summary={summary} />
            </SidebarSection>
            <SidebarSection
              name="Notes"
              icon={<Pencil className="h-4 w-4" />}
              open={openSection === "notes"}
              onToggle={() => toggle("notes")}
            >
              <NotesSection sceneId={scene.id} />
            </SidebarSection>
            <SidebarSection
              name="Revisions"
              icon={<Clock className="h-4 w-4" />}
              open={openSection === "revisions"}
              onToggle={() => toggle("revisions")}
            >
              <RevisionsPanel
                projectId={projectId}
                sceneId={scene.id}
                perspectiveId={perspectiveId}
                open={openSection === "revisions"}
                refreshKey={refreshKey}
                onPreview={(revision) => void restore(revision)}
                onCreateSnapshot={(name) => void createSnapshot(name)}
              />
            </SidebarSection>
            <SidebarSection
              name="Characters"
              icon={<SectionIcon file="quorvel-icon-characters.svg" />}
              count={sceneDetails.sceneCharacters.length}
              open={openSection === "characters"}
              onToggle={() => toggle("characters")}
            >
              <SceneCharacters
                projectId={projectId}
                sceneId={scene.id}
                onRefetch={sceneDetails.onRefetch}
                linked={sceneDetails.sceneCharacters}
                all={sceneDetails.allCharacters}
              />
            </SidebarSection>
            <SidebarSection
              name="Places"
              icon={<SectionIcon file="quorvel-icon-places.svg" />}
              count={sceneDetails.scenePlaces.length}
              open={openSection === "places"}
              onToggle={() => toggle("places")}
            >
              <ScenePlaces
                projectId={projectId}
                sceneId={scene.id}
                onRefetch={sceneDetails.onRefetch}
                linked={sceneDetails.scenePlaces}
                all={sceneDetails.allPlaces}
              />
            </SidebarSection>
          </div>
        )}
      </div>
    </aside>
  );
}
