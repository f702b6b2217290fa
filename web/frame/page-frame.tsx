import type { ReactNode } from 'react';
import { useLibraryStatus } from '../store';
import { LibraryLoading } from './library-loading';
import type { Navigate } from './route-path';
import { MainSidebar } from './sidebar/main-sidebar';
import { SidebarInset, SidebarTrigger } from './sidebar/sidebar';
import { SidebarProvider } from './sidebar/sidebar-provider';
import { useTheme } from './theme';
import { ThemeToggle } from './theme-toggle';

export function PageFrame({
  pageTitle,
  onNavigate,
  children,
}: {
  pageTitle: string;
  onNavigate: Navigate;
  children: ReactNode;
}) {
  const { theme, setTheme } = useTheme();
  // No page may offer an import or a clear before the library is read: its result would be replaced.
  const loading = useLibraryStatus() === 'loading';
  return (
    // A fixed height lets each page scroll inside its own area. Only the page area clips: a clip
    // of the rounded inset around the scrolled page costs the web view a repaint of it all per frame.
    <SidebarProvider className="h-svh">
      <MainSidebar onNavigate={onNavigate} />
      <SidebarInset className="min-h-0">
        <header className="sticky top-0 z-10 flex h-16 shrink-0 items-center rounded-t-lg border-b bg-background">
          <div className="flex w-full items-center justify-between px-4">
            <div className="flex items-center gap-3">
              <SidebarTrigger />
              {pageTitle && <h1 className="text-lg font-semibold tracking-tight text-foreground">{pageTitle}</h1>}
            </div>
            <ThemeToggle theme={theme} setTheme={setTheme} />
          </div>
        </header>
        <main className="min-h-0 w-full flex-1 overflow-hidden">{loading ? <LibraryLoading /> : children}</main>
      </SidebarInset>
    </SidebarProvider>
  );
}
