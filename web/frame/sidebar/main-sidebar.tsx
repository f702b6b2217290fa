import { useBookmarks } from '../../store';
import { frameTexts } from '../frame-texts';
import { OrganizingSparkle } from '../organizing-sparkle';
import { ProductLogo } from '../product-logo';
import type { RoutePath } from '../route-path';
import { ClearLibraryButton } from './clear-library-button';
import { LibraryStats } from './library-stats-panel';
import { navigationItems } from './navigation-items';
import { Sidebar, SidebarContent, SidebarFooter, SidebarHeader } from './sidebar';
import { SidebarNavigation } from './sidebar-navigation';
import { useSidebar } from './sidebar-provider';

export function MainSidebar({ onNavigate }: { onNavigate(route: RoutePath): void }) {
  const { state } = useSidebar();
  return (
    <Sidebar variant="inset" collapsible="icon" className="p-0">
      <SidebarHeader className="my-2 h-12 justify-center p-0">
        <ProductLogo
          symbolOnly={state === 'collapsed'}
          className="ml-2.5 max-h-9.5 self-start text-black dark:text-white"
        />
      </SidebarHeader>
      <SidebarContent>
        <SidebarNavigation items={navigationItems} onNavigate={onNavigate} />
      </SidebarContent>
      <SidebarFooter className="gap-2 px-3 pt-2 pb-4 group-data-[collapsible=icon]:px-2">
        <LibraryFooter />
        <div data-version="" className="px-3 py-1 text-xs text-muted-foreground/50 group-data-[collapsible=icon]:hidden">
          {frameTexts.version}
        </div>
      </SidebarFooter>
    </Sidebar>
  );
}

// The one part that follows the library: an edit draws it again and leaves the rest of the sidebar be.
function LibraryFooter() {
  const { bookmarks, isOrganizing, organizingProgress, clearBookmarks, whenSaved } = useBookmarks();
  return (
    <>
      {isOrganizing && (
        <div
          data-organizing=""
          className="flex items-center justify-between rounded-lg bg-primary/10 px-3 py-2 text-xs font-medium text-primary group-data-[collapsible=icon]:justify-center group-data-[collapsible=icon]:p-2"
        >
          <span className="flex items-center gap-2">
            <OrganizingSparkle />
            <span className="group-data-[collapsible=icon]:hidden">{frameTexts.organizing}</span>
          </span>
          <span className="group-data-[collapsible=icon]:hidden">{organizingProgress}%</span>
        </div>
      )}
      <ClearLibraryButton count={bookmarks.length} onClear={clearBookmarks} whenSaved={whenSaved} />
      <LibraryStats bookmarks={bookmarks} />
    </>
  );
}
