// The interface root: error screen, hash router and the route table.
import { Suspense, useEffect } from "react";
import { HashRouter, Navigate, Route, Routes } from "react-router-dom";
import { firstStats } from "../projects/firstRead";
import { ProjectsHome } from "../projects/ProjectsHome";
import { WritingActivity } from "../stats/WritingActivity";
import { CloseQuestion } from "./CloseQuestion";
import { RootErrorBoundary } from "./RootErrorBoundary";
import { drawCardShadows, fetchScreensEarly, projectPage, settingsPage } from "./screenChunks";

// The home page comes first; a project and the settings page are chunks fetched when first opened
// (the project page and its first panes early, once the home page has drawn).
function ProjectPage() {
  // Drawn in an idle moment on the home page as a rule; here when the project opened before that.
  void drawCardShadows();
  return <projectPage.Screen />;
}
const SettingsPage = settingsPage.Screen;

export function AppRoutes() {
  useEffect(() => fetchScreensEarly(), []);
  return (
    <Routes>
      <Route path="/" element={<ProjectsHome activity={<WritingActivity firstRead={firstStats} />} />} />
      <Route path="/dashboard" element={<Navigate to="/" replace />} />
      <Route
        path="/projects/:projectId"
        element={
          <Suspense fallback={null}>
            <ProjectPage />
          </Suspense>
        }
      />
      <Route
        path="/settings"
        element={
          <Suspense fallback={null}>
            <SettingsPage />
          </Suspense>
        }
      />
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}

export function App() {
  return (
    <>
      <RootErrorBoundary>
        <HashRouter>
          <AppRoutes />
        </HashRouter>
      </RootErrorBoundary>
      {/* Beside the error screen, so the question at close is asked whatever the page shows. */}
      <CloseQuestion />
    </>
  );
}
