// The interface root: error screen, hash router and the route table.
import { HashRouter, Navigate, Route, Routes } from "react-router-dom";
import { ProjectsHome } from "../projects/ProjectsHome";
import { SettingsPage } from "../settings/SettingsPage";
import { WritingActivity } from "../stats/WritingActivity";
import { ProjectPage } from "./ProjectPage";
import { RootErrorBoundary } from "./RootErrorBoundary";

export function AppRoutes() {
  return (
    <Routes>
      <Route path="/" element={<ProjectsHome activity={<WritingActivity />} />} />
      <Route path="/dashboard" element={<Navigate to="/" replace />} />
      <Route path="/projects/:projectId" element={<ProjectPage />} />
      <Route path="/settings" element={<SettingsPage />} />
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}

export function App() {
  return (
    <RootErrorBoundary>
      <HashRouter>
        <AppRoutes />
      </HashRouter>
    </RootErrorBoundary>
  );
}
