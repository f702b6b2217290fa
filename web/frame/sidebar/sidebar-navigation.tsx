import { frameTexts } from '../frame-texts';
import type { RoutePath } from '../route-path';
import type { NavigationItem } from './navigation-items';
import { SidebarGroup, SidebarMenu, SidebarMenuButton, SidebarMenuItem } from './sidebar';

export function SidebarNavigation({
  items,
  onNavigate,
}: {
  items: NavigationItem[];
  onNavigate(route: RoutePath): void;
}) {
  return (
    <nav aria-label={frameTexts.navigation}>
      <SidebarGroup>
        <SidebarMenu>
          {items.map(({ url, title, icon: Icon }) => (
            <SidebarMenuItem key={url}>
              <SidebarMenuButton tooltip={title} onClick={() => onNavigate(url)}>
                {Icon && <Icon />}
                <span>{title}</span>
              </SidebarMenuButton>
            </SidebarMenuItem>
          ))}
        </SidebarMenu>
      </SidebarGroup>
    </nav>
  );
}
